// The boot message, GPS and dealer password pages from the command line: the
// windows' frames and messages, and the codes the outcomes map to.
#include "cli_fixture.h"
#include "link/messages.h"
#include "pages/boot/boot_exchange.h"
#include "pages/dealer/dealer_region.h"
#include "pages/gps/gps_exchange.h"
#include "support/recording_sink.h"

namespace pw::cli::test {
namespace {

const QString kPort = QStringLiteral("COM3");
using Pages = CliTest;

// Each half runs the command line against one simulated radio and the window's exchange function
// against another new one, then compares the two lists of frames.
TEST_F(Pages, BootAndGpsWriteWhatTheirWindowsWriteAndReadItBack) {
  // Both messages are named, the second as an explicit empty text, so nothing has to be read
  // first; a read would put frames in the log that the window's write lacks.
  ASSERT_EQ(Exec({"write", "boot", "--port", kPort, "--boot1", "欢迎使用", "--boot2", ""}), kExitOk)
      << io.stderrText.toStdString();
  {
    sim::Radio radio;
    sim::VirtualLink link(radio);
    pw::test::RecordingSink messages;
    boot::BootHooks hooks;
    // The window logs in with the password of a newly built radio, which is what the default-built
    // radio above accepts.
    hooks.values = [] { return boot::BootValues{sim::Radio().dealerPassword(), "欢迎使用", ""}; };
    ASSERT_EQ(boot::WriteBootMessages(link, messages, kPort, hooks), Outcome::Ok);
    // This has to come before the read below, whose frames would go into the same log.
    EXPECT_EQ(radios.writes(kPort), link.writes());
  }
  ASSERT_EQ(Exec({"read", "boot", "--port", kPort}), kExitOk);
  EXPECT_EQ(io.stdoutText, "开机信息1: 欢迎使用\n开机信息2: \n");

  // A second port means a second radio with an empty log, free of the boot frames.
  const QStringList gpsArgs{"write", "gps", "--port", "COM4", "--gps-address", "1.2.3.4", "--gps-port", "80",
                            "--device-id", "12345", "--terminal-id", "ABC"};
  ASSERT_EQ(Exec(gpsArgs), kExitOk) << io.stderrText.toStdString();
  {
    sim::Radio radio;
    sim::VirtualLink link(radio);
    pw::test::RecordingSink messages;
    gps::GpsHooks hooks;
    hooks.values = [] { return gps::GpsValues{sim::Radio().dealerPassword(), "1.2.3.4", "80", "12345", "ABC"}; };
    ASSERT_EQ(gps::WriteGps(link, messages, "COM4", hooks), Outcome::Ok);
    EXPECT_EQ(radios.writes("COM4"), link.writes());
  }
  ASSERT_EQ(Exec({"read", "gps", "--port", "COM4", "--json"}), kExitOk);
  Profile expected;
  expected.pages[page_name::kGps] = {{"address", "1.2.3.4"}, {"port", "80"}, {"deviceId", "12345"}, {"terminalId", "ABC"}};
  EXPECT_EQ(std::get<Profile>(ProfileFromJson(io.stdoutText.toUtf8())), expected);
}

TEST_F(Pages, PageRefusalsNameTheFieldAndSendNothing) {
  struct Case {
    QStringList args;
    QString message;
  };
  // Nineteen letters are one too many for a boot message: its count byte is at 0x80 and the next
  // field starts at 0x93, which leaves 18 bytes for the text.
  const Case cases[] = {
      {{"write", "boot", "--port", kPort, "--boot1", QString(19, 'a')}, boot::kTooLong},
      {{"write", "gps", "--port", kPort, "--gps-address", "1.2.3.4", "--gps-port", "80", "--device-id", "1"},
       msg::kWriteNeedsFields + "（为空：终端注册(终端ID)）"},
      {{"write", "gps", "--port", kPort, "--gps-address", QString(30, 'a'), "--gps-port", "80", "--device-id", "1",
        "--terminal-id", "1"},
       "GPS"},
      {{"write", "dealer", "--port", kPort}, dealer::kNeedsPasswords},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    EXPECT_EQ(Exec(c.args), kExitRefused);
    EXPECT_TRUE(io.stderrText.contains(c.message)) << io.stderrText.toStdString();
    // The cases share one radio, so an empty log here also speaks for the cases already run.
    EXPECT_TRUE(radios.writes(kPort).isEmpty());
  }
}

TEST_F(Pages, TheDealerPageChangesThePasswordTheNextLoginNeeds) {
  const QString next = File("new", "135790\n");
  ASSERT_EQ(Exec({"write", "dealer", "--port", kPort, "--new-dealer-password-file", next}), kExitOk);
  EXPECT_EQ(io.stderrText, dealer::kChangeOk + "\n");
  EXPECT_EQ(radios[kPort].dealerPassword(), "135790");

  // The setting still holds the old password: refused, in one attempt.
  EXPECT_EQ(Exec({"write", "dealer", "--port", kPort, "--new-dealer-password-file", next}), kExitLoginFailed);
  EXPECT_EQ(io.stderrText, msg::kLoginFailed + "\n");
  // The password file takes the place of the setting for this run, so the password just stored
  // logs in.
  EXPECT_EQ(Exec({"read", "boot", "--port", kPort, "--dealer-password-file", next}), kExitOk);
}

// The radio stored the new password and its acknowledgement was lost: the
// window says "修改失败!", and the command line adds that the new password may
// already be the one that logs in, lest the user lock himself out.
TEST_F(Pages, ADealerPasswordWrittenButNotVerifiedSaysItMayBeInForce) {
  // The radio stores what it is sent but keeps back the acknowledgement, so the program cannot
  // tell a lost write from a lost answer.
  radios[kPort].faults().withholdWriteAck = true;
  EXPECT_EQ(Exec({"write", "dealer", "--port", kPort, "--new-dealer-password-file", File("new", "135790\n")}),
            kExitUnverified);
  EXPECT_TRUE(io.stderrText.startsWith(dealer::kChangeFailed + "\n")) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stderrText.contains("新的经销商密码可能已经生效")) << io.stderrText.toStdString();
  EXPECT_EQ(radios[kPort].dealerPassword(), "135790");
}

TEST_F(Pages, ADealerPasswordTooLongForTheRadioIsRefused) {
  // The dealer password has its count byte at 0x48 and the next field starts at 0x50, so seven
  // characters fit and these eight do not.
  EXPECT_EQ(Exec({"write", "dealer", "--port", kPort, "--new-dealer-password-file", File("new", "12345678")}),
            kExitRefused);
  EXPECT_TRUE(io.stderrText.contains("新密码")) << io.stderrText.toStdString();
  EXPECT_TRUE(radios.writes(kPort).isEmpty());
}

}  // namespace
}  // namespace pw::cli::test
