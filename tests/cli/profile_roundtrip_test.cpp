// read --all saves a radio's settings; write --profile gives them to another
// radio, which then holds the same bytes in every field the pages own.
#include <QFile>

#include "cli_fixture.h"
#include "link/messages.h"

namespace pw::cli::test {
namespace {

// The fields the pages own, as stored: the padded main fields and switch
// whole, the counted texts up to their counts (what lies behind a count is
// never written nor read).
QList<QByteArray> OwnedFields(const QByteArray& memory) {
  auto counted = [&](int address) {
    return memory.mid(address, 1 + static_cast<unsigned char>(memory[address]));
  };
  return {memory.mid(0x10, 49), counted(0x48), counted(0x50), counted(0x70), counted(0x80), counted(0x93)};
}

// The write frames among the frames sent.
QList<QByteArray> WriteFrames(const QList<QByteArray>& sent) {
  QList<QByteArray> out;
  for (const QByteArray& frame : sent)
    if (frame.startsWith('W')) out.append(frame);
  return out;
}

class ProfileRoundTrip : public CliTest {
 protected:
  void ProgramSource() {
    const QString pw = File("pw", "acctpw7\n");
    const QString apn = File("apn", "apnpw\n");
    ASSERT_EQ(Exec({"write", "main", "--port", "SRC", "--ip", "120.24.8.9", "--account", "MD01", "--password-file",
                    pw, "--switch", "on"}),
              kExitOk);
    ASSERT_EQ(Exec({"write", "apn", "--port", "SRC", "--apn-name", "cmiot", "--apn-password-file", apn}), kExitOk);
    ASSERT_EQ(Exec({"write", "boot", "--port", "SRC", "--boot1", "欢迎", "--boot2", "Hello"}), kExitOk);
    ASSERT_EQ(Exec({"write", "dealer", "--port", "SRC", "--new-dealer-password-file", sourcePassword}), kExitOk);
  }
  QString sourcePassword = File("src-dealer", "246800\n");
};

TEST_F(ProfileRoundTrip, AFreshRadioEndsUpWithTheSameFields) {
  ProgramSource();
  const QString profile = Path("radio.json");
  ASSERT_EQ(Exec({"read", "--all", "--port", "SRC", "--with-passwords", "--dealer-password-file", sourcePassword,
                  "-o", profile}),
            kExitOk)
      << io.stderrText.toStdString();
#ifndef Q_OS_WIN  // access is in ACLs there, which the permission bits do not show
  EXPECT_EQ(QFile(profile).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif

  // The profile logs in with the source's dealer password, which the new
  // radio refuses: nothing is written.
  EXPECT_EQ(Exec({"write", "--profile", profile, "--port", "DST"}), kExitLoginFailed);
  EXPECT_TRUE(WriteFrames(radios.writes("DST")).isEmpty());

  // The new radio still has the factory dealer password; named, it logs in,
  // and stays the radio's password.
  const QString factory = File("factory", QByteArray(sim::Radio().dealerPassword()));
  ASSERT_EQ(Exec({"write", "--profile", profile, "--port", "DST", "--dealer-password-file", factory}), kExitOk)
      << io.stderrText.toStdString();
  EXPECT_EQ(io.stderrText, "主设置: 写入成功!\nAPN设置: 写入成功!\n开机信息: 写入成功!\n");
  QList<QByteArray> dst = OwnedFields(radios["DST"].memory());
  QList<QByteArray> src = OwnedFields(radios["SRC"].memory());
  EXPECT_EQ(radios["DST"].dealerPassword(), sim::Radio().dealerPassword());
  dst.removeAt(1);  // the dealer password
  src.removeAt(1);
  EXPECT_EQ(dst, src);
}

TEST_F(ProfileRoundTrip, WithoutPasswordsTheProfileNeedsThemGivenAgain) {
  ProgramSource();
  ASSERT_EQ(Exec({"read", "--all", "--port", "SRC", "--dealer-password-file", sourcePassword}), kExitOk);
  EXPECT_FALSE(io.stdoutText.contains("acctpw7"));
  EXPECT_FALSE(io.stdoutText.contains("apnpw"));
  EXPECT_FALSE(io.stdoutText.contains("246800"));
  const QString profile = File("shared.json", io.stdoutText.toUtf8());

  // The password not given is what the new radio holds: nothing, which the
  // main page cannot write.
  EXPECT_EQ(Exec({"write", "--profile", profile, "--port", "DST"}), kExitRefused);
  EXPECT_TRUE(io.stderrText.contains(msg::kWriteNeedsFields + "（为空：密码）")) << io.stderrText.toStdString();
  EXPECT_TRUE(WriteFrames(radios.writes("DST")).isEmpty());

  io.env["POCWRITER_PASSWORD"] = "acctpw7";
  io.env["POCWRITER_APN_PASSWORD"] = "apnpw";
  ASSERT_EQ(Exec({"write", "--profile", profile, "--port", "DST"}), kExitOk) << io.stderrText.toStdString();
  const QList<QByteArray> src = OwnedFields(radios["SRC"].memory());
  const QList<QByteArray> dst = OwnedFields(radios["DST"].memory());
  EXPECT_EQ(dst.mid(2), src.mid(2));
  EXPECT_EQ(dst[0], src[0]);
  EXPECT_EQ(radios["DST"].dealerPassword(), sim::Radio().dealerPassword()) << "no dealer page without passwords";
}

TEST_F(ProfileRoundTrip, BootAndGpsInOneProfileAreRefusedAsTheyShareMemory) {
  const QString profile = File("both.json", R"({"format": "pocwriter-profile", "version": 1,
      "boot": {"message1": "a", "message2": "b"},
      "gps": {"address": "1.2.3.4", "port": "80", "deviceId": "1", "terminalId": "2"}})");
  EXPECT_EQ(Exec({"write", "--profile", profile, "--port", "DST"}), kExitRefused);
  EXPECT_TRUE(io.stderrText.contains("共用")) << io.stderrText.toStdString();
  EXPECT_TRUE(radios.writes("DST").isEmpty());
}

TEST_F(ProfileRoundTrip, AFileThatIsNotAProfileIsRefusedByName) {
  EXPECT_EQ(Exec({"write", "--profile", File("bad.json", "{\"main\": 1}"), "--port", "DST"}), kExitRefused);
  EXPECT_TRUE(io.stderrText.contains("bad.json")) << io.stderrText.toStdString();
  EXPECT_EQ(Exec({"write", "--profile", Path("missing.json"), "--port", "DST"}), kExitFileError);
}

}  // namespace
}  // namespace pw::cli::test
