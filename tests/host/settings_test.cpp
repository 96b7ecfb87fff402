// The one setting: the dealer password the main window starts with.
#include "host/settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "sim/radio.h"

namespace pw::host {
namespace {

// Checks that the dealer password comes from the settings if stored there and is the factory value
// otherwise. Each test has its own ini file, so the user's settings stay untouched.
TEST(DefaultDealerPassword, FactoryValueUnlocksAFactoryFreshRadio) {
  QTemporaryDir dir;
  const QSettings empty(dir.filePath("settings.ini"), QSettings::IniFormat);
  // The simulated radio serves as reference: changing only one of the two factory values fails
  // here.
  EXPECT_EQ(DefaultDealerPassword(empty).toLatin1(), sim::Radio().dealerPassword());
  EXPECT_EQ(FactoryDealerPassword(), DefaultDealerPassword(empty));
}

TEST(DefaultDealerPassword, TheUsersValueReplacesTheFactoryValue) {
  QTemporaryDir dir;
  QSettings user(dir.filePath("settings.ini"), QSettings::IniFormat);
  user.setValue(kDefaultDealerPasswordKey, "135790");
  EXPECT_EQ(DefaultDealerPassword(user), "135790");
  user.setValue(kDefaultDealerPasswordKey, "");
  EXPECT_EQ(DefaultDealerPassword(user), "") << "an empty value is the user's choice";
}

}  // namespace
}  // namespace pw::host
