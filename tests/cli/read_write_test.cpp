// read and write of single pages against the simulated radio: the frames are
// the windows' own, and every way an exchange ends has its exit code and message.
#include <QFile>

#include "cli_fixture.h"
#include "link/messages.h"
#include "pages/apn/apn_exchange.h"
#include "pages/main/main_exchange.h"
#include "support/recording_sink.h"

namespace pw::cli::test {
namespace {

const QString kPort = QStringLiteral("/dev/ttyUSB0");

// Takes the program object because the password file is created through it; a test that builds its
// own Cli has to pass that one. All four fields are named, so a write with these arguments does
// not read the page first.
QStringList WriteMainArgs(Cli& cli) {
  return {"write", "main", "--port", kPort, "--ip", "192.168.1.1", "--account", "1001",
          "--password-file", cli.File("pw", "secret7\n"), "--switch", "on"};
}

using ReadWrite = CliTest;

TEST_F(ReadWrite, WriteMainSendsExactlyWhatTheWindowSends) {
  // The test fixture is itself a Cli, so it can be passed to the helper.
  ASSERT_EQ(Exec(WriteMainArgs(*this)), kExitOk) << io.stderrText.toStdString();
  // The whole text is compared: a read message before it would mean that the page had been read
  // first, and the frames below would then differ.
  EXPECT_EQ(io.stderrText, msg::kWriteOk + "\n");

  // The window with the same fields, on a radio of its own.
  sim::Radio radio;
  sim::VirtualLink link(radio);
  pw::test::RecordingSink messages;
  mainpage::MainPageHooks hooks;
  // The window's form of the same input: the address is split into four boxes and the switch is a
  // pair of flags, of which one is set.
  hooks.values = [] {
    mainpage::MainValues v;
    v.ip = {"192", "168", "1", "1"};
    v.account = "1001";
    v.password = "secret7";
    v.switchOn = true;
    v.switchOff = false;
    // Any default-built radio has the same dealer password, so a temporary one supplies what the
    // radio above accepts.
    v.dealerPassword = sim::Radio().dealerPassword();
    return v;
  };
  ASSERT_EQ(mainpage::WriteMain(link, messages, kPort, hooks), Outcome::Ok);
  // The lists match in content and order, from the commands before the login to the last frame of
  // the verification.
  EXPECT_EQ(radios.writes(kPort), link.writes());
  // Compares the whole memory, so a stray change outside the main page's fields would show as
  // well.
  EXPECT_EQ(radios[kPort].memory(), radio.memory());
}

TEST_F(ReadWrite, WriteApnSendsExactlyWhatTheWindowSends) {
  // The password file has no line end, and its content must still arrive as the plain "pw" given
  // to the window below.
  ASSERT_EQ(Exec({"write", "apn", "--port", kPort, "--apn-name", "cmnet", "--apn-password-file",
                 File("apn", "pw")}),
            kExitOk)
      << io.stderrText.toStdString();
  sim::Radio radio;
  sim::VirtualLink link(radio);
  pw::test::RecordingSink messages;
  apn::ApnHooks hooks;
  hooks.values = [] { return apn::ApnValues{sim::Radio().dealerPassword(), "cmnet", "pw"}; };
  ASSERT_EQ(apn::WriteApn(link, messages, kPort, hooks), Outcome::Ok);
  EXPECT_EQ(radios.writes(kPort), link.writes());
}

// Expected where setting frames went out without proof that they were stored; failures before that
// point must not show it.
const QString kUnverifiedNote = QStringLiteral("注意：设置可能已写入对讲机，但未经校验；请读取确认或重新写入");

TEST_F(ReadWrite, EachWayAWriteFailsHasItsCodeAndTheWindowsMessage) {
  struct Case {
    const char* what;
    std::function<void(Cli&)> arrange;
    int code;
    QString message;
  };
  // A refused password and a silent radio end alike, because in both the login gets no acceptance.
  // The last two rows fail later, once the settings are sent, and so carry another code and the
  // extra note.
  const Case cases[] = {
      {"a dealer password the radio refuses", [](Cli& t) { t.io.setting = "000000"; },
       kExitLoginFailed, msg::kLoginFailed},
      {"no radio on the cable", [](Cli& t) { t.radios[kPort].faults().silent = true; },
       kExitLoginFailed, msg::kLoginFailed},
      {"a port another program holds",
       [](Cli& t) { t.radios.openErrors[kPort] = "串口 /dev/ttyUSB0 已被其他程序占用"; }, kExitPortError,
       msg::kPortInUse + " 原因：串口 /dev/ttyUSB0 已被其他程序占用"},
      // The frames went out: the radio may hold them though nothing proved it.
      {"writes never acknowledged", [](Cli& t) { t.radios[kPort].faults().withholdWriteAck = true; },
       kExitUnverified, msg::kWriteFailed + "\n" + kUnverifiedNote},
      {"a read-back one byte short", [](Cli& t) { t.radios[kPort].faults().readLengthDelta = -1; },
       kExitUnverified, msg::kWriteFailed + "\n" + kUnverifiedNote},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new program and radio for each row, since faults and settings made by one row would
    // otherwise reach the next.
    Cli t;
    c.arrange(t);
    EXPECT_EQ(t.Exec(WriteMainArgs(t)), c.code);
    // Equality, not a search, so any additional line of output fails the row.
    EXPECT_EQ(t.io.stderrText, c.message + "\n");
  }
}

// The line drops as the region frame arrives: the command line hears of it
// through every link it wraps the port in, and never opens the path again.
TEST_F(ReadWrite, AHangUpEndsTheWriteWithoutRetryAndSaysSo) {
  // Three commands are handled and the fourth, the region frame, meets the dropped line.
  radios[kPort].faults().hangUpAfter = 3;  // two echo-off commands and the login
  // A setting frame was already on its way, so the result is unverified and not a plain port
  // error.
  EXPECT_EQ(Exec(WriteMainArgs(*this)), kExitUnverified);
  // The fourth frame is in the log although the line dropped on it; a retry or a new login would
  // make the log longer.
  EXPECT_EQ(radios.writes(kPort).size(), 4) << "nothing after the region frame";
  EXPECT_TRUE(io.stderrText.startsWith(msg::kWriteFailed)) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stderrText.contains("串口在通讯过程中断开")) << io.stderrText.toStdString();
}

// The line drops before any setting went out: an echo-off lost, the login
// answered and then the cable pulled, the read cut off. Each is the port's
// failure (exit 4) in words that say the cable or radio went away, never the
// dealer password's (exit 5).
TEST_F(ReadWrite, AHangUpBeforeAnySettingIsTheCablesFailureNeverTheLogins) {
  // The third command is the login. With after at 2 and Answered, the radio handles two echo-offs,
  // answers the login and then drops, so the loss shows on what follows a good login.
  const struct {
    const char* what;
    bool write;
    int after;  // commands the radio handles before the line drops
    sim::HangUpAt at;
  } cases[] = {
      {"write: the first echo-off never arrives", true, 0, sim::HangUpAt::Arrival},
      {"write: the login answered, then unplugged", true, 2, sim::HangUpAt::Answered},
      {"read: the login answered, then unplugged", false, 2, sim::HangUpAt::Answered},
      {"read: the read frame taken, its answer lost", false, 3, sim::HangUpAt::Handled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cli t;
    t.radios[kPort].faults().hangUpAfter = c.after;
    t.radios[kPort].faults().hangUpAt = c.at;
    // The read names no dealer password, so like the write it logs in with the one from the
    // setting.
    const QStringList args = c.write ? WriteMainArgs(t) : QStringList{"read", "main", "--port", kPort};
    EXPECT_EQ(t.Exec(args), kExitPortError);
    EXPECT_TRUE(t.io.stderrText.startsWith(msg::kLinkLost)) << t.io.stderrText.toStdString();
    EXPECT_TRUE(t.io.stderrText.contains("串口在通讯过程中断开")) << t.io.stderrText.toStdString();
    // The login may have been the last command sent, but blaming the password would send the user
    // after the wrong cause.
    EXPECT_FALSE(t.io.stderrText.contains(msg::kLoginFailed)) << t.io.stderrText.toStdString();
    // The command that meets the drop is logged too: after = 0 leaves one entry, 2 leaves three
    // and 3 leaves four.
    EXPECT_EQ(t.radios.writes(kPort).size(), c.after + 1) << "nothing after the command the line dropped on";
  }
}

TEST_F(ReadWrite, ValuesTheRadioCannotTakeAreRefusedBeforeAnyByteIsSent) {
  struct Case {
    const char* what;
    QStringList args;
    QString mentions;  // the field the message names
  };
  const QString pw = File("pw", "secret");
  // Several rows leave out fields that would have to be read from the radio. They are still
  // refused with an empty log, so the given values are judged before that read. Lengths count
  // bytes in code page 936: eight Chinese characters take two bytes each and make 16, the same as
  // the sixteen digits. An APN name has its count byte at 0x50 and the next field starts at 0x70,
  // which leaves 31 bytes, so 32 are refused.
  const Case cases[] = {
      {"an empty account password", {"write", "main", "--port", kPort, "--ip", "1.2.3.4", "--account", "1",
                                      "--switch", "on", "--password-file", File("nl", "\n")}, "密码"},
      {"an empty dealer password file",
       {"write", "main", "--port", kPort, "--ip", "1.2.3.4", "--password-file", pw, "--dealer-password-file",
        File("d", "")},
       "第一行是空的"},
      {"an account of 16 bytes",
       {"write", "main", "--port", kPort, "--ip", "1.2.3.4", "--account", "1234567890123456", "--password-file", pw},
       "账号"},
      {"an account of 8 Chinese characters",
       {"write", "main", "--port", kPort, "--ip", "1.2.3.4", "--account", "一二三四五六七八", "--password-file", pw},
       "账号"},
      {"a character code page 936 lacks",
       {"write", "main", "--port", kPort, "--ip", "1.2.3.4", "--account", "\U0001F600", "--password-file", pw},
       "账号"},
      {"an IP address of three numbers", {"write", "main", "--port", kPort, "--ip", "1.2.3", "--password-file", pw},
       "IP地址"},
      {"an IP number above 255", {"write", "main", "--port", kPort, "--ip", "1.2.3.256", "--password-file", pw},
       "IP地址"},
      {"a switch neither on nor off",
       {"write", "main", "--port", kPort, "--ip", "1.2.3.4", "--password-file", pw, "--switch", "maybe"}, "电话"},
      {"an APN name of 32 bytes",
       {"write", "apn", "--port", kPort, "--apn-name", QString(32, 'a'), "--apn-password-file", pw}, "APN名称"},
      {"an empty APN password file", {"write", "apn", "--port", kPort, "--apn-name", "x", "--apn-password-file",
                                      File("empty", "\n")},
       "APN密码"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cli t;
    EXPECT_EQ(t.Exec(c.args), kExitRefused);
    // Looks for the field's name alone, so the rest of the message can be reworded without
    // touching this table.
    EXPECT_TRUE(t.io.stderrText.contains(c.mentions)) << t.io.stderrText.toStdString();
    EXPECT_TRUE(t.radios.writes(kPort).isEmpty());
  }

  // With no dealer password anywhere, not even in the setting.
  Cli t;
  // The setting is the last source of a dealer password, and the command names no other. Account
  // and switch are missing as well, but without a login they cannot be read, so the dealer
  // password is the one field reported.
  t.io.setting.clear();
  EXPECT_EQ(t.Exec({"write", "main", "--port", kPort, "--ip", "1.2.3.4", "--password-file", pw}), kExitRefused);
  EXPECT_EQ(t.io.stderrText, msg::kWriteNeedsFields + "（为空：经销商密码）\n");
  EXPECT_TRUE(t.radios.writes(kPort).isEmpty());
}

TEST_F(ReadWrite, ReadMainShowsTheFieldsWithPasswordsMaskedUnlessAsked) {
  // A new radio holds no usable main page, so the values to be read back are written first.
  ASSERT_EQ(Exec(WriteMainArgs(*this)), kExitOk);

  ASSERT_EQ(Exec({"read", "main", "--port", kPort}), kExitOk);
  EXPECT_EQ(io.stderrText, msg::kReadOk + "\n");
  // The mask has six stars for the seven characters of secret7, so it does not give away the
  // length.
  EXPECT_EQ(io.stdoutText, "IP地址: 192.168.1.1\n账号: 1001\n密码: ******\n电话: 开\n经销商密码: ******\n");

  ASSERT_EQ(Exec({"read", "main", "--port", kPort, "--with-passwords"}), kExitOk);
  EXPECT_TRUE(io.stdoutText.contains("密码: secret7\n"));
  // The dealer password shown is the one this run logged in with, which came from the setting.
  EXPECT_TRUE(io.stdoutText.contains("经销商密码: " + io.setting + "\n"));
}

TEST_F(ReadWrite, ReadJsonIsAProfileWithoutPasswordsUnlessAsked) {
  ASSERT_EQ(Exec(WriteMainArgs(*this)), kExitOk);

  ASSERT_EQ(Exec({"read", "main", "--port", kPort, "--json"}), kExitOk);
  auto parsed = ProfileFromJson(io.stdoutText.toUtf8());
  ASSERT_TRUE(std::holds_alternative<Profile>(parsed));
  Profile expected;
  // The password key is left out altogether, not masked: stars in a profile would be taken for a
  // real password when it is written to a radio.
  expected.pages[page_name::kMain] = {{"ip", "192.168.1.1"}, {"account", "1001"}, {"switch", "on"}};
  EXPECT_EQ(std::get<Profile>(parsed), expected);
  EXPECT_EQ(io.restrictCalls, 1);

  ASSERT_EQ(Exec({"read", "main", "--port", kPort, "--json", "--with-passwords"}), kExitOk);
  expected.pages[page_name::kMain]["password"] = "secret7";
  // With passwords asked for, the profile also carries the dealer password used to log in, apart
  // from the pages.
  expected.dealerLogin = io.setting;
  EXPECT_EQ(std::get<Profile>(ProfileFromJson(io.stdoutText.toUtf8())), expected);
}

TEST_F(ReadWrite, EachWayAReadFailsHasItsCode) {
  struct Case {
    const char* what;
    std::function<void(Cli&)> arrange;
    int code;
    QString message;
  };
  // A reply of the wrong length has its own code here. The same kind of fault during a write ends
  // as unverified, because there the settings were already sent.
  const Case cases[] = {
      {"a wrong dealer password", [](Cli& t) { t.io.setting = "000000"; }, kExitLoginFailed,
       msg::kLoginFailed},
      {"a port that is not there", [](Cli& t) { t.radios.openErrors[kPort] = "串口 /dev/ttyUSB0 不存在"; },
       kExitPortError, msg::kPortInUse + " 原因：串口 /dev/ttyUSB0 不存在"},
      {"replies two bytes long", [](Cli& t) { t.radios[kPort].faults().readLengthDelta = 2; },
       kExitReadFailed, msg::kReadFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cli t;
    c.arrange(t);
    EXPECT_EQ(t.Exec({"read", "apn", "--port", kPort}), c.code);
    EXPECT_EQ(t.io.stderrText, c.message + "\n");
    // Nothing may reach standard output on failure, so a script that captures it never takes part
    // of a page for a result.
    EXPECT_TRUE(t.io.stdoutText.isEmpty());
  }
}

TEST_F(ReadWrite, ReadToAFileMakesItReadableByItsOwnerOnly) {
  // A Chinese name also checks the text on its way through the radio's memory and the JSON file.
  ASSERT_EQ(Exec({"write", "apn", "--port", kPort, "--apn-name", "中国移动", "--apn-password-file", File("p", "x")}),
            kExitOk);
  const QString out = Path("apn.json");
  ASSERT_EQ(Exec({"read", "apn", "--port", kPort, "--json", "-o", out}), kExitOk);
  EXPECT_TRUE(io.stdoutText.isEmpty());
#ifndef Q_OS_WIN  // access is in ACLs there, which the permission bits do not show
  // Looks at the group and other bits alone; what the owner may do is left open.
  EXPECT_EQ(QFile(out).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                        QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
#endif
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  auto parsed = ProfileFromJson(f.readAll());
  ASSERT_TRUE(std::holds_alternative<Profile>(parsed));
  // A missing page or field would give an empty text here, so the comparison fails without a
  // crash.
  EXPECT_EQ(std::get<Profile>(parsed).pages.value(page_name::kApn).value("name"), "中国移动");
}

}  // namespace
}  // namespace pw::cli::test

namespace pw::cli::test {
namespace {

// A radio may hold anything, escape sequences included: the text shown on a
// terminal carries them as visible escapes, never as the bytes themselves.
TEST(ReadText, WhatTheRadioHoldsIsShownWithoutActingOnTheTerminal) {
  Cli t;
  // Indexing gives the radio that the command below will open on this port, so bytes placed in its
  // memory now are what that read returns. They are placed directly, without going through the
  // write command.
  QByteArray& memory = t.radios[kPort].memory();
  // Eight bytes: escape, [, 2, J, one backslash, o, k and bell.
  const QByteArray message = "\x1b[2J\\ok\x07";
  // The count byte comes first and the text follows from 0x81; a wrong count would cut the text or
  // add bytes from behind it.
  memory[0x80] = char(message.size());
  // Replaces as many bytes as it inserts, so every later address in the memory stays where it was.
  memory.replace(0x81, message.size(), message);
  ASSERT_EQ(t.Exec({"read", "boot", "--port", kPort}), kExitOk) << t.io.stderrText.toStdString();
  // The backslash the radio holds is doubled, so that it cannot be mistaken for the start of an
  // escape such as \x1B.
  EXPECT_TRUE(t.io.stdoutText.startsWith("开机信息1: \\x1B[2J\\\\ok\\x07\n")) << t.io.stdoutText.toStdString();
  EXPECT_FALSE(t.io.stdoutText.contains(QChar(0x1b)));
}

}  // namespace
}  // namespace pw::cli::test
