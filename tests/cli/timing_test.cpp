// Which timing a command's exchanges use (--timing, the setting link/timing,
// fixed otherwise), what a wrong one says, the answer times in traces, and
// doctor --port telling whether quick timing suits a radio.
#include <QFile>
#include <QRegularExpression>

#include "cli/command_line.h"
#include "cli_fixture.h"
#include "sim/radio.h"
#include "support/fake_system.h"
#include "support/virtual_link.h"

namespace pw::cli::test {
namespace {

using TimingChoice = CliTest;

TEST_F(TimingChoice, TheOptionWinsOverTheSettingAndAWrongOneIsRefusedBeforeAnythingIsSent) {
  // The setting is judged only when it is needed. "fast" in the setting does no harm beside
  // --timing quick, but is refused when no option is given. The exit codes differ too: a wrong
  // option is a usage error, a wrong setting a refusal.
  const struct {
    const char* what;
    QStringList options;
    QString setting;
    int code;
    std::optional<Timing> used;  // none: nothing sent
    QString says;
  } cases[] = {
      {"neither", {}, "", kExitOk, Timing::Fixed, ""},
      {"the setting", {}, "quick", kExitOk, Timing::Quick, ""},
      {"the setting fixed", {}, "fixed", kExitOk, Timing::Fixed, ""},
      {"the option", {"--timing", "quick"}, "", kExitOk, Timing::Quick, ""},
      {"the option over the setting", {"--timing", "fixed"}, "quick", kExitOk, Timing::Fixed, ""},
      {"the option over a wrong setting", {"--timing", "quick"}, "fast", kExitOk, Timing::Quick, ""},
      {"a wrong option", {"--timing", "fast"}, "", kExitUsage, std::nullopt, "--timing 应是 fixed 或 quick"},
      {"an option in capitals", {"--timing", "QUICK"}, "", kExitUsage, std::nullopt, "--timing 应是 fixed 或 quick"},
      {"a wrong setting", {}, "fast", kExitRefused, std::nullopt, "设置 link/timing 的值"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cli t;
    t.io.recordSettings.insert(QStringLiteral("link/timing"), c.setting);
    QList<Timing> used;
    // The fixture's own factory, wrapped below so that each link can be observed before the
    // command gets it. The lambdas hold references to locals of this pass, which is enough because
    // RunCli returns before the pass ends.
    const LinkFactory radios = t.radios.factory();
    // Told by the wait after opening, which quick timing shortens.
    const LinkFactory watched = [&](const QString& port) {
      std::unique_ptr<Link> link = radios(port);
      // The cast is unchecked and relies on the fixture's factory making virtual links. The raw
      // pointer is only borrowed: the unique_ptr goes to the caller, and the connection ends with
      // the link, which is its context object.
      auto* virtualLink = static_cast<sim::VirtualLink*>(link.get());
      QObject::connect(virtualLink, &Link::sent, virtualLink, [&used, virtualLink] {
        for (const auto& e : virtualLink->events())
          if (e.kind == sim::VirtualLink::Event::Wait) {
            // The first wait among the events is the one after opening, so the search stops there;
            // later waits would say nothing about it. Any length but kQuickOpenSettleMs counts as
            // fixed.
            used.append(e.ms == kQuickOpenSettleMs ? Timing::Quick : Timing::Fixed);
            break;
          }
      });
      return link;
    };
    t.io.stdoutText.clear();
    t.io.stderrText.clear();
    // Called directly, not through Exec, so that the watched factory can be passed in.
    EXPECT_EQ(RunCli(QStringList{"read", "main", "--port", "P"} + c.options, t.io, watched), c.code)
        << t.io.stderrText.toStdString();
    if (c.used) {
      // Stops the test here, since first() must not be called on an empty list.
      ASSERT_FALSE(used.isEmpty());
      EXPECT_EQ(used.first(), *c.used);
    } else {
      // Entries are added only when a link sends, so an empty list shows the refusal came before
      // the first byte.
      EXPECT_TRUE(used.isEmpty());
      EXPECT_TRUE(t.io.stderrText.contains(c.says)) << t.io.stderrText.toStdString();
    }
  }
}

TEST_F(TimingChoice, EveryCommandThatTalksToARadioTakesTheOption) {
  for (const char* command : {"read", "write", "batch", "restore", "verify"}) {
    SCOPED_TRACE(command);
    // Only parses, so no radio is needed. The check comes first because std::get throws when the
    // variant holds a usage error.
    ASSERT_TRUE(std::holds_alternative<CommandLine>(ParseCommandLine({command, "--help"})));
    EXPECT_TRUE(std::get<CommandLine>(ParseCommandLine({command, "--help"})).helpText.contains("--timing <方式>"));
  }
}

TEST_F(TimingChoice, ATraceGivesEachCommandsAnswerTimes) {
  const QString trace = Path("trace.log");
  ASSERT_EQ(Exec({"read", "main", "--port", "P", "--timing", "quick", "--trace", trace}), kExitOk);
  QFile f(trace);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));  // Windows ends its lines with CR LF
  const QString text = QString::fromUtf8(f.readAll());
  // The login's acknowledgement, then its times before the read frame goes out.
  const int login = int(text.indexOf(" P << 06\n"));
  // Searches from the login's acknowledgement on, so that an earlier match cannot count.
  const int times = int(text.indexOf(QStringLiteral(" P -- 回答：1 字节，命令发完后 "), login));
  // Starts from the acknowledgement too, not from the times. A read frame traced before the times
  // is then found at a smaller offset and fails the comparison below, where a search from the
  // times would skip it.
  const int read = int(text.indexOf(" P >> 52 00 10", login));
  // Zero is a valid offset and -1 means not found. Missing times give -1 as well, which fails the
  // next check.
  EXPECT_GE(login, 0) << text.toStdString();
  EXPECT_GT(times, login) << text.toStdString();
  EXPECT_GT(read, times) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("ms 收到末字节\n")));
  EXPECT_FALSE(text.contains(QStringLiteral("后 -"))) << "no answer comes before its command";
}

TEST_F(TimingChoice, DoctorWithAPortReadsTheRadioOnceAndJudgesItsAnswers) {
  const struct {
    const char* what;
    std::function<void(sim::Radio&)> arrange;
    QString verdict;
    bool readOk;
  } cases[] = {
      {"a radio that answers", [](sim::Radio&) {}, "适合使用 quick", true},
      {"a radio that does not answer", [](sim::Radio& r) { r.faults().silent = true; }, "读取没有成功", false},
  };
  const QString port = QStringLiteral("/dev/ttyUSB0");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cli t;
    // Gives doctor a made-up system in which ttyUSB0 exists, so the result does not hang on the
    // machine running the test. It has to outlive the Exec call below.
    pw::test::FakeSystem system;
    system.Tty("ttyUSB0");
    t.io.paths = system.paths;
    t.io.recordSettings.insert(QStringLiteral("link/timing"), "quick");
    // Must come before the run: it changes the very radio that doctor will find on this port.
    c.arrange(t.radios[port]);
    const int code = t.Exec({"doctor", "--port", port});
    const QString& out = t.io.stdoutText;
    EXPECT_TRUE(out.contains(port + " 上对讲机的回答时间")) << out.toStdString();
    EXPECT_TRUE(out.contains(c.verdict)) << out.toStdString();
    // A silent radio counts as a setup problem here, not as a failed login.
    EXPECT_EQ(code, c.readOk ? kExitOk : kExitSetupProblems) << out.toStdString();
    // Read only, whatever the setting says: the whole waits (each attempt
    // opens with 100 ms), nothing written.
    const QList<QByteArray> sent = t.radios.writes(port);
    // Holds for the silent radio as well, which is still sent something. Without this check the
    // loop below would pass on an empty list.
    ASSERT_FALSE(sent.isEmpty());
    for (const QByteArray& frame : sent) EXPECT_NE(frame.at(0), 'W');
    if (c.readOk) {
      // The + is the pattern's "one or more" applied to the space before it, not a plus sign in
      // the output. It allows for padded columns, and the space after the number keeps 1 from
      // matching 10.
      EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("登录 +1 ")))) << out.toStdString();
      EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("读取 +68 ")))) << out.toStdString();
    }
  }
}

}  // namespace
}  // namespace pw::cli::test
