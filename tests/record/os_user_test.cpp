// The user an entry names, with and without USER in the environment.
#include <gtest/gtest.h>

#include "record/os_user.h"

namespace pw::record {
namespace {

class ScopedUser {
 public:
  explicit ScopedUser(const QByteArray& value) : old_(qgetenv("USER")), had_(qEnvironmentVariableIsSet("USER")) {
    if (value.isNull()) qunsetenv("USER");
    else qputenv("USER", value);
  }
  ~ScopedUser() {
    if (had_) qputenv("USER", old_);
    else qunsetenv("USER");
  }

 private:
  QByteArray old_;
  bool had_;
};

TEST(OsUser, TheSessionsUserElseTheProcesssAccount) {
  {
    ScopedUser user("dealer");
    EXPECT_EQ(OsUserName(), QStringLiteral("dealer"));
  }
#ifndef Q_OS_WIN
  ScopedUser none{QByteArray()};
  const QString name = OsUserName();
  EXPECT_FALSE(name.isEmpty()) << "the account the tests run as has a name";
  EXPECT_NE(name, QStringLiteral("dealer"));
#endif
}

}  // namespace
}  // namespace pw::record
