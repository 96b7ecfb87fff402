// What the command line refuses before it reads a file or opens a port.
#include "cli/programming_names.h"
#include "cli_fixture.h"
#include "programming/value_excerpt.h"

namespace pw::cli::test {
namespace {

using CommandLineUse = CliTest;

// Each case runs on the same fixture. Exec empties both output texts before a run, so the checks
// on stderr and stdout see that case alone. The arguments must settle the exit code by themselves:
// "x", "f" and "plan.csv" are bare names for which the test creates no file.
TEST_F(CommandLineUse, MistakesAreUsageErrorsThatSaySo) {
  struct Case {
    QStringList args;
    // A fragment the message must contain, not its full wording. Some fragments are Chinese, so
    // the bytes are decoded as UTF-8 before the search.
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
      {{"verify", "--profile", "x", "--port", "p", "--dealer-password-file", "f", "--ask-dealer-password"},
       "只能用一个"},
      {{"restore", "3", "--port", "p", "--dealer-password-file", "f", "--ask-dealer-password"}, "只能用一个"},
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

// A value pasted where a word belongs is quoted by its start and its length,
// not echoed whole.
TEST_F(CommandLineUse, ALongValueIsQuotedByItsStartAndItsLength) {
  EXPECT_EQ(Quoted(QStringLiteral("main")), QStringLiteral("“main”"));
  // 32 characters still come back whole, while the 40 below are cut to 16. Lengths from 33 to 39
  // are not pinned here.
  const QString exact(32, QLatin1Char('x'));
  EXPECT_EQ(Quoted(exact), QStringLiteral("“%1”").arg(exact));
  // Characters beyond the basic plane count once and are never cut in half.
  const QString wide = QString::fromUcs4(U"\U0001F600").repeated(40);
  // Each of these characters takes two UTF-16 units, so the QString's size is 80. The count must
  // still say 40, and the 16 characters kept span 32 units.
  EXPECT_EQ(Quoted(wide), QStringLiteral("“%1…”（共40个字符）").arg(QString::fromUcs4(U"\U0001F600").repeated(16)));

  const QString longText = QStringLiteral("1234567890").repeated(100);
  const struct {
    QStringList args;
    // An unknown word is a usage error, whereas an overlong value for a known field is refused.
    // Both kinds of message must shorten what they quote.
    int code;
  } cases[] = {
      {{"read", longText, "--port", "p"}, kExitUsage},
      {{longText}, kExitUsage},
      {{"history", "--since", longText}, kExitUsage},
      {{"write", "main", "--port", "p", "--ip", longText}, kExitRefused},
      {{"write", "main", "--port", "p", "--switch", longText}, kExitRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').left(60).toStdString());
    EXPECT_EQ(Exec(c.args), c.code);
    // Forty characters is more than the 16 an excerpt keeps, so the excerpt cannot trip this check
    // but an echo of the whole value would.
    EXPECT_FALSE(io.stderrText.contains(longText.left(40))) << io.stderrText.toStdString();
    EXPECT_TRUE(io.stderrText.contains(QStringLiteral("“1234567890123456…”（共1000个字符）")))
        << io.stderrText.toStdString();
  }
  // A short one is quoted as ever.
  EXPECT_EQ(Exec({"read", "radio", "--port", "p"}), kExitUsage);
  EXPECT_TRUE(io.stderrText.contains(QStringLiteral("未知的页面“radio”"))) << io.stderrText.toStdString();
}

TEST_F(CommandLineUse, HelpGoesToStandardOutput) {
  for (const QStringList& args : {QStringList{"--help"}, QStringList{"write", "--help"}}) {
    EXPECT_EQ(Exec(args), kExitOk);
    EXPECT_TRUE(io.stdoutText.contains("--port") || io.stdoutText.contains("ports")) << io.stdoutText.toStdString();
  }
  // Only the last run's text is left here, so "write --help" must stay last in the list above.
  EXPECT_TRUE(io.stdoutText.contains("--gps-address"));
}

TEST_F(CommandLineUse, PortsListsTheSystemsPortsAndTheExtraOnesInTheWindowsOrder) {
  io.ports = {"COM2", "com10", "COM1"};
  EXPECT_EQ(Exec({"ports", "--extra-port", "/dev/pts/7", "--extra-port", "COM2"}), kExitOk);
  // Case is ignored and digits compare as characters, not as numbers: "com10" falls between "COM1"
  // and "COM2". COM2, given by the system and again as an extra, is listed once.
  EXPECT_EQ(io.stdoutText, "/dev/pts/7\nCOM1\ncom10\nCOM2\n");
  // An empty path (a script's variable left unset) names no port.
  EXPECT_EQ(Exec({"ports", "--extra-port", "", "--extra-port", "/dev/pts/7"}), kExitOk);
  EXPECT_EQ(io.stdoutText, "/dev/pts/7\nCOM1\ncom10\nCOM2\n");
}

}  // namespace
}  // namespace pw::cli::test
