// A write that names some of a page's fields keeps what the radio holds in the
// others: the page is read first (the read shows), the fields given replace
// theirs, and the whole page is written and verified. A field given empty is
// written empty. The GPS page, whose read changes the radio, needs them all.
#include "cli_fixture.h"
#include "link/messages.h"
#include "pages/boot/boot_region.h"

namespace pw::cli::test {
namespace {

const QString kPort = QStringLiteral("COM7");

QList<QByteArray> WriteFrames(const QList<QByteArray>& sent) {
  QList<QByteArray> out;
  for (const QByteArray& frame : sent)
    if (frame.startsWith('W')) out.append(frame);
  return out;
}

class KeepHeld : public CliTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(Exec({"write", "main", "--port", kPort, "--ip", "10.0.0.1", "--account", "77", "--password-file",
                    File("pw", "old1\n"), "--switch", "on"}),
              kExitOk);
    ASSERT_EQ(Exec({"write", "boot", "--port", kPort, "--boot1", "AAA", "--boot2", "BBB"}), kExitOk);
  }
  Profile Read(const QString& page) {
    EXPECT_EQ(Exec({"read", page, "--port", kPort, "--json", "--with-passwords"}), kExitOk);
    return std::get<Profile>(ProfileFromJson(io.stdoutText.toUtf8()));
  }
};

TEST_F(KeepHeld, OmittedMainFieldsKeepTheRadiosValues) {
  ASSERT_EQ(Exec({"write", "main", "--port", kPort, "--ip", "10.0.0.2", "--password-file", File("pw2", "new2\n")}),
            kExitOk)
      << io.stderrText.toStdString();
  EXPECT_EQ(io.stderrText, msg::kReadOk + "\n" + msg::kWriteOk + "\n");
  EXPECT_EQ(Read("main").pages.value(page_name::kMain),
            (FieldMap{{"ip", "10.0.0.2"}, {"account", "77"}, {"password", "new2"}, {"switch", "on"}}));
}

TEST_F(KeepHeld, AnOmittedBootMessageIsKeptAndAnEmptyOneIsWrittenEmpty) {
  ASSERT_EQ(Exec({"write", "boot", "--port", kPort, "--boot1", "CCC"}), kExitOk) << io.stderrText.toStdString();
  EXPECT_EQ(Read("boot").pages.value(page_name::kBoot), (FieldMap{{"message1", "CCC"}, {"message2", "BBB"}}));

  ASSERT_EQ(Exec({"write", "boot", "--port", kPort, "--boot2", ""}), kExitOk) << io.stderrText.toStdString();
  EXPECT_EQ(Read("boot").pages.value(page_name::kBoot), (FieldMap{{"message1", "CCC"}, {"message2", ""}}));
}

TEST_F(KeepHeld, AFieldGivenIsJudgedBeforeTheReadAndTheRadiosOnesAfterIt) {
  // Against the rules on its own: nothing is sent.
  Cli fresh;
  EXPECT_EQ(fresh.Exec({"write", "boot", "--port", kPort, "--boot1", QString(19, 'a')}), kExitRefused);
  EXPECT_TRUE(fresh.io.stderrText.contains(boot::kTooLong)) << fresh.io.stderrText.toStdString();
  EXPECT_TRUE(fresh.radios.writes(kPort).isEmpty());

  // A fresh radio's switch byte is neither on nor off, and it holds no
  // password: read, refused, nothing written.
  EXPECT_EQ(fresh.Exec({"write", "main", "--port", kPort, "--ip", "1.2.3.4"}), kExitRefused);
  EXPECT_TRUE(fresh.io.stderrText.contains("电话")) << fresh.io.stderrText.toStdString();
  EXPECT_FALSE(fresh.radios.writes(kPort).isEmpty());
  EXPECT_TRUE(WriteFrames(fresh.radios.writes(kPort)).isEmpty());
  EXPECT_EQ(fresh.Exec({"write", "main", "--port", kPort, "--ip", "1.2.3.4", "--switch", "off"}), kExitRefused);
  EXPECT_TRUE(fresh.io.stderrText.contains(msg::kWriteNeedsFields + "（为空：密码）")) << fresh.io.stderrText.toStdString();
  EXPECT_TRUE(WriteFrames(fresh.radios.writes(kPort)).isEmpty());
}

TEST_F(KeepHeld, GpsNeedsEveryFieldAndSendsNothingWithoutThem) {
  const int before = radios.writes(kPort).size();
  EXPECT_EQ(Exec({"write", "gps", "--port", kPort, "--gps-address", "1.2.3.4"}), kExitRefused);
  EXPECT_TRUE(io.stderrText.contains("GPS服务器端口")) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stderrText.contains("终端注册(终端ID)")) << io.stderrText.toStdString();
  EXPECT_EQ(radios.writes(kPort).size(), before);
}

}  // namespace
}  // namespace pw::cli::test
