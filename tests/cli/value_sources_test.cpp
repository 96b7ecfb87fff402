// Every value obeys its window's field rules whatever it comes from: an
// option, the environment, a password file, a profile or a plan. A value
// against them exits 3 naming the field, with nothing sent to any radio.
#include "cli_fixture.h"

namespace pw::cli::test {
namespace {

const QString kPort = QStringLiteral("P");

TEST(ValueSources, AValueAgainstTheRulesIsRefusedFromEverySource) {
  struct Case {
    const char* what;
    // Builds the command line and, on the way, makes the files or sets the environment the case
    // needs.
    std::function<QStringList(Cli&)> args;
    QString names;  // the field (and where it is) the message names
  };
  // A main page with nothing wrong in it. Cases append their one bad value, so the refusal can
  // only be about that. An appended --account is the second on the line and must not be passed
  // over for the good one before it.
  const auto mainArgs = [](Cli& t) {
    return QStringList{"write", "main", "--port", kPort, "--ip", "1.2.3.4", "--account", "1", "--switch", "on",
                       "--password-file", t.File("pw", "pw1\n")};
  };
  const Case cases[] = {
      {"an escape sequence in an option",
       [&](Cli& t) { return mainArgs(t) << "--account" << "\x1b[31mX"; }, "账号"},
      {"a new dealer password of seven from the environment",
       [](Cli& t) {
         // Set while the arguments are built, so it is in place before Exec runs.
         t.io.env["POCWRITER_NEW_DEALER_PASSWORD"] = "1234567";
         return QStringList{"write", "dealer", "--port", kPort};
       },
       "经销商新密码"},
      {"a blank in a new dealer password file",
       [](Cli& t) {
         // The blank is in the middle, where trimming the line's ends would not remove it.
         return QStringList{"write", "dealer", "--port", kPort, "--new-dealer-password-file",
                            t.File("nd", "ab cd\n")};
       },
       "经销商新密码"},
      {"bytes 0 to 9 in a password file",
       [&](Cli& t) {
         // The length is given because the first byte is a NUL; without it the array would end
         // there and be empty.
         return QStringList{"write", "main", "--port", kPort, "--ip", "1.2.3.4", "--account", "1", "--switch",
                            "on", "--password-file", t.File("bin", QByteArray("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09", 10))};
       },
       "密码"},
      {"a NUL in a profile",
       [](Cli& t) {
         return QStringList{"write", "--port", kPort, "--profile",
                            t.File("p.json", R"({"format": "pocwriter-profile", "version": 2,
                                "boot": {"message1": "a\u0000b", "message2": ""}})")};
       },
       "开机信息1"},
      {"a control character in the login",
       [&](Cli& t) { return mainArgs(t) << "--dealer-password-file" << t.File("d", "70\x07" "8219\n"); },
       "经销商密码"},
      {"a blank in the GPS address",
       [](Cli&) {
         // The other GPS fields are filled in, leaving the address as the only one to complain
         // about.
         return QStringList{"write", "gps", "--port", kPort, "--gps-address", "a b", "--gps-port", "80",
                            "--device-id", "1", "--terminal-id", "1"};
       },
       "GPS服务器地址"},
      {"a comma in the GPS address",
       [](Cli&) {
         return QStringList{"write", "gps", "--port", kPort, "--gps-address", "1.2.3.4,90", "--gps-port", "80",
                            "--device-id", "1", "--terminal-id", "1"};
       },
       "GPS服务器地址"},
      {"a plan cell against the rules",
       [](Cli& t) {
         return QStringList{"batch", t.File("plan.csv", "ip,account,password,switch\n1.2.3.4,1,pw,on\n"
                                                        "1.2.3.4,a-b,pw,on\n"),
                            "--ports", kPort, "--no-pause"};
       },
       "第2行（文件第3行，列 account）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new one each time, or the password one case puts in the environment would reach the next.
    Cli t;
    EXPECT_EQ(t.Exec(c.args(t)), kExitRefused);
    EXPECT_TRUE(t.io.stderrText.contains(c.names)) << t.io.stderrText.toStdString();
    // The same port name as in the commands above; a mismatch would leave this list empty whatever
    // was sent.
    EXPECT_TRUE(t.radios.writes(kPort).isEmpty());
  }
}

}  // namespace
}  // namespace pw::cli::test
