// The main page's write and read through the real serial stack (SerialLink on
// QSerialPort, real waits) against the simulated radio on a pseudo-terminal,
// both driven by this thread's event loop.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "e2e_values.h"
#include "link/frames.h"
#include "link/serial_link.h"
#include "sim/pty_radio.h"
#include "support/recording_sink.h"

namespace pw {
namespace {

using mainpage::MainDisplay;
using mainpage::MainValues;
using mainpage::ReadMain;
using mainpage::WriteMain;
using test::FixedValues;
using test::SampleMainValues;

class MainExchangeOverPty : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    ASSERT_TRUE(pty.start(&error)) << error.toStdString();
  }
  sim::Radio& radio() { return pty.radio(); }
  int logins(const QSignalSpy& handled) const {
    int n = 0;
    for (const auto& args : handled)
      n += args.at(0).toByteArray().startsWith(frames::kLoginPrefix) ? 1 : 0;
    return n;
  }

  sim::PtyRadio pty;
  SerialLink link;
  test::RecordingSink messages;
};

TEST_F(MainExchangeOverPty, WriteStoresTheRegionAndReadShowsItBack) {
  MainValues v = SampleMainValues();
  v.setNewDealerPassword = true;
  v.newDealerPassword = QStringLiteral("654321");
  ASSERT_EQ(WriteMain(link, messages, pty.devicePath(), FixedValues(v)), Outcome::Ok);
  EXPECT_EQ(messages.texts, QStringList{msg::kWriteOk});
  EXPECT_FALSE(link.isOpen());
  EXPECT_EQ(radio().memory().mid(mainpage::kRegionAddress, 49).toHex(' '),
            mainpage::MainWriteData(v).toHex(' '));
  EXPECT_EQ(radio().dealerPassword(), "654321");

  messages.texts.clear();
  MainDisplay shown;
  ASSERT_EQ(ReadMain(link, messages, pty.devicePath(),
                     FixedValues(SampleMainValues(QStringLiteral("654321")), &shown)),
            Outcome::Ok);
  EXPECT_EQ(messages.texts, QStringList{msg::kReadOk});
  EXPECT_EQ(shown.ip, v.ip);
  EXPECT_EQ(shown.account, v.account);
  EXPECT_EQ(shown.password, v.password);
  EXPECT_EQ(shown.switchOn, std::optional<bool>(true));
  EXPECT_EQ(shown.dealerPassword, QStringLiteral("654321"));
}

// The radio may take its time as long as the answer is in before the wait ends.
TEST_F(MainExchangeOverPty, SlowRadioWithinTheWaitsStillSucceeds) {
  radio().faults().delayMs = 250;
  EXPECT_EQ(WriteMain(link, messages, pty.devicePath(), FixedValues(SampleMainValues())),
            Outcome::Ok);
  EXPECT_EQ(messages.texts, QStringList{msg::kWriteOk});
}

// The radio hangs up as the region frame arrives: the serial stack notices,
// and the exchange ends there. The path is never opened again, so a device
// that takes it over meanwhile gets nothing.
TEST_F(MainExchangeOverPty, HangUpMidExchangeEndsTheExchangeWithoutRetry) {
  radio().faults().hangUpAfter = 3;  // two echo-off commands and the login
  QSignalSpy hungUp(&link, &Link::hungUp);
  QSignalSpy sent(&link, &Link::sent);
  EXPECT_EQ(WriteMain(link, messages, pty.devicePath(), FixedValues(SampleMainValues())),
            Outcome::Unverified);
  EXPECT_EQ(messages.texts, QStringList{msg::kWriteFailed});
  EXPECT_EQ(hungUp.count(), 1);
  EXPECT_EQ(sent.count(), 4);  // nothing after the region frame
  EXPECT_FALSE(link.isOpen());
  EXPECT_EQ(quint8(radio().memory()[mainpage::kRegionAddress]), 0xFF);
}

TEST_F(MainExchangeOverPty, PortHeldByAnotherProgramFailsAtOnce) {
  SerialLink other;
  other.setDeviceName(pty.devicePath());
  ASSERT_NO_THROW(other.open());
  QSignalSpy handled(&pty, &sim::PtyRadio::commandHandled);
  EXPECT_EQ(WriteMain(link, messages, pty.devicePath(), FixedValues(SampleMainValues())),
            Outcome::PortError);
  EXPECT_EQ(messages.texts, QStringList{msg::kPortInUse});
  EXPECT_EQ(handled.count(), 0);
}

}  // namespace
}  // namespace pw
