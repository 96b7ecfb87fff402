// What the command line refuses before it reads a file or opens a port.
#include "cli_fixture.h"

namespace pw::cli::test {
namespace {

using CommandLineUse = CliTest;

TEST_F(CommandLineUse, MistakesAreUsageErrorsThatSaySo) {
  struct Case {
    QStringList args;
    const char* mentions;
  };
  const Case cases[] = {
      {{}, "用法"},
      {{"flash"}, "flash"},
      {{"read", "main"}, "--port"},
      {{"read", "--port", "p"}, "--all"},
      {{"read", "main", "--all", "--port", "p"}, "--all"},
      {{"read", "radio", "--port", "p"}, "radio"},
      {{"read", "dealer", "--port", "p"}, "read main"},
      {{"read", "main", "apn", "--port", "p"}, "apn"},
      {{"write", "--port", "p"}, "--profile"},
      {{"write", "apn", "--port", "p", "--account", "1"}, "--account"},
      {{"write", "apn", "--port", "p", "--password-file", "f"}, "--password-file"},
      {{"write", "main", "--port", "p", "--ip"}, "ip"},
      {{"write", "main", "--port", "p", "--speed", "9"}, "--speed"},
      {{"write", "main", "--port", "p", "--dealer-password-file", "f", "--ask-dealer-password"}, "只能用一个"},
      {{"batch", "--ports", "a,b"}, "计划"},
      {{"batch", "plan.csv"}, "--ports"},
      {{"batch", "plan.csv", "--ports", "a,b,a"}, "两次"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    EXPECT_EQ(Exec(c.args), kExitUsage);
    EXPECT_TRUE(io.stderrText.contains(QString::fromUtf8(c.mentions))) << io.stderrText.toStdString();
    EXPECT_TRUE(io.stdoutText.isEmpty());
  }
}

TEST_F(CommandLineUse, HelpGoesToStandardOutput) {
  for (const QStringList& args : {QStringList{"--help"}, QStringList{"write", "--help"}}) {
    EXPECT_EQ(Exec(args), kExitOk);
    EXPECT_TRUE(io.stdoutText.contains("--port") || io.stdoutText.contains("ports")) << io.stdoutText.toStdString();
  }
  EXPECT_TRUE(io.stdoutText.contains("--gps-address"));
}

TEST_F(CommandLineUse, PortsListsTheSystemsPortsAndTheExtraOnesInTheWindowsOrder) {
  io.ports = {"COM2", "com10", "COM1"};
  EXPECT_EQ(Exec({"ports", "--extra-port", "/dev/pts/7", "--extra-port", "COM2"}), kExitOk);
  EXPECT_EQ(io.stdoutText, "/dev/pts/7\nCOM1\ncom10\nCOM2\n");
}

}  // namespace
}  // namespace pw::cli::test
