// pocwriter-cli as a user stops it: Ctrl+C (SIGINT) or SIGTERM while it
// writes the main settings to a radio served on a pseudo-terminal. The
// command ends after the step in progress, its exit code and message say
// what the radio may hold, and the record says the same. And a reader of its
// output that went away (`| head -c1`) is reported, not a signal that kills.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

#include "record/record.h"
#include "sim/pty_radio.h"
#include "support/wait_until.h"

#ifdef Q_OS_UNIX
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace pw {
namespace {

// The write with its backup read: echo-off twice, login and read; then
// echo-off twice, login, the region frame and its read-back.
constexpr int kBackupCommands = 4;
constexpr int kRegionFrame = 8;

// The program with its settings in the scratch folder, never the user's, and
// started as a shell would start it whatever this process ignores.
void Prepare(QProcess& p, const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) env.insert(QLatin1String(name), home);
  env.remove(QStringLiteral("POCWRITER_HISTORY_URL"));
  p.setProcessEnvironment(env);
#ifdef Q_OS_UNIX
  p.setChildProcessModifier([] {
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
  });
#endif
}

struct Stopped {
  QProcess::ExitStatus status = QProcess::CrashExit;
  int code = -1;
  int handled = 0;  // commands the radio took
  QString err;
  std::optional<QStringList> recorded;  // "kind outcome", oldest first; none without a record in this build
};

class CliSignals : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(POCWRITER_CLI) || !defined(Q_OS_UNIX)
    GTEST_SKIP() << "pocwriter-cli and pseudo-terminals are needed";
#endif
    ASSERT_TRUE(dir.isValid());
  }

  // A write of the main settings, with its backup, to a fresh radio and
  // record; the signals `stops` are sent as the radio has taken `command`.
  Stopped WriteSignalledAt(int command, const QList<int>& stops) {
    Stopped s;
    sim::PtyRadio pty;
    QString error;
    if (!pty.start(&error)) {
      ADD_FAILURE() << error.toStdString();
      return s;
    }
    const QString history = dir.filePath(QStringLiteral("history-%1.sqlite").arg(++runs));
    QFile pw(dir.filePath(QStringLiteral("pw")));
    EXPECT_TRUE(pw.open(QIODevice::WriteOnly));
    pw.write("pw1\n");
    pw.close();

    QProcess cli;
    Prepare(cli, dir.path());
    QObject::connect(&pty, &sim::PtyRadio::commandHandled, &pty, [&] {
      if (++s.handled != command) return;
      const qint64 pid = cli.processId();
      for (int i = 0; i < stops.size(); ++i) {
        // The first must have been taken before the next is sent: two of one
        // kind pending at once arrive as one.
        const int signal = stops[i];
        QTimer::singleShot(200 * i, &pty, [pid, signal] { ::kill(pid_t(pid), signal); });
      }
    });
#ifdef POCWRITER_CLI
    cli.start(QStringLiteral(POCWRITER_CLI),
              {"write", "main", "--port", pty.devicePath(), "--ip", "10.0.0.1", "--account", "1001",
               "--password-file", pw.fileName(), "--switch", "on", "--history", history});
#endif
    if (!cli.waitForStarted(10000) ||
        !test::WaitUntil([&] { return cli.state() == QProcess::NotRunning; }, 60000)) {
      ADD_FAILURE() << "pocwriter-cli did not end";
      cli.kill();
      cli.waitForFinished();
      return s;
    }
    s.status = cli.exitStatus();
    s.code = cli.exitCode();
    s.err = QString::fromUtf8(cli.readAllStandardError());

    auto opened = record::OpenStore(record::SqliteLocation(history));
    if (auto* e = std::get_if<record::StoreError>(&opened)) {
      EXPECT_EQ(e->kind, record::StoreError::Kind::Unavailable) << e->message.toStdString();
      return s;
    }
    QStringList entries;
    auto found = std::get<std::unique_ptr<record::Store>>(opened)->find({});
    for (const record::Entry& e : std::get<QList<record::Entry>>(found))
      entries.prepend(record::KindWord(e.kind) + QLatin1Char(' ') + record::OutcomeWord(e.outcome));
    s.recorded = entries;
    return s;
  }

  QTemporaryDir dir;
  int runs = 0;
};

TEST_F(CliSignals, AStoppedWriteEndsAfterItsStepAndSaysWhatTheRadioMayHold) {
  const struct {
    int command;  // the signal comes while the program waits for this one's answer
    int signal;
    int code;
    QString says;
    QStringList recorded;
  } cases[] = {
      {2, SIGINT, 130, "已中断：收到 Ctrl+C（SIGINT），写入前的读取没有完成，没有写入任何设置", {"backup interrupted"}},
      {6, SIGTERM, 143, "已中断：收到 SIGTERM，没有写入任何设置", {"backup read", "write interrupted"}},
      {kRegionFrame, SIGINT, 10, "注意：设置可能已写入对讲机，但未经校验；请读取确认或重新写入",
       {"backup read", "write unverified"}},
      {kRegionFrame, SIGTERM, 10, "已中断：收到 SIGTERM，设置已发出，但没有校验", {"backup read", "write unverified"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("signal %1 at command %2").arg(c.signal).arg(c.command).toStdString());
    const Stopped s = WriteSignalledAt(c.command, {c.signal});
    EXPECT_EQ(s.status, QProcess::NormalExit) << "not ended by the signal itself";
    EXPECT_EQ(s.code, c.code) << s.err.toStdString();
    EXPECT_EQ(s.handled, c.command) << "nothing sent after the step in progress";
    EXPECT_TRUE(s.err.contains(c.says)) << s.err.toStdString();
    if (s.recorded) {
      EXPECT_EQ(s.recorded->join(QStringLiteral(" / ")).toStdString(), c.recorded.join(QStringLiteral(" / ")).toStdString());
    }
  }
}

TEST_F(CliSignals, ASecondCtrlCEndsTheProgramAtOnce) {
  const Stopped s = WriteSignalledAt(kBackupCommands + 1, {SIGINT, SIGINT});
  EXPECT_EQ(s.status, QProcess::CrashExit) << s.err.toStdString();
  EXPECT_EQ(s.handled, kBackupCommands + 1);
}

// Between a batch's rounds the program waits for the operator's Enter on
// standard input; the signal ends that wait, and the report is whole.
TEST_F(CliSignals, CtrlCWhileABatchWaitsForTheOperatorEndsItWithItsReport) {
  sim::PtyRadio pty;
  QString error;
  ASSERT_TRUE(pty.start(&error)) << error.toStdString();
  QFile plan(dir.filePath(QStringLiteral("plan.csv")));
  ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
  plan.write("ip,account,password,switch\n10.0.0.1,a1,p1,on\n10.0.0.2,a2,p2,on\n");
  plan.close();
  const QString report = dir.filePath(QStringLiteral("report.csv"));

  QProcess cli;
  Prepare(cli, dir.path());
#ifdef POCWRITER_CLI
  cli.start(QStringLiteral(POCWRITER_CLI), {"batch", plan.fileName(), "--ports", pty.devicePath(), "--report", report,
                                            "--history", dir.filePath(QStringLiteral("history.sqlite"))});
#endif
  ASSERT_TRUE(cli.waitForStarted(10000));
  QString err;
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        err += QString::fromUtf8(cli.readAllStandardError());
        return err.contains(QStringLiteral("然后按回车")) || cli.state() == QProcess::NotRunning;
      },
      60000));
  ::kill(pid_t(cli.processId()), SIGINT);
  if (!test::WaitUntil([&] { return cli.state() == QProcess::NotRunning; }, 30000)) {
    cli.kill();
    cli.waitForFinished();
    FAIL() << "still waiting for the operator";
  }
  err += QString::fromUtf8(cli.readAllStandardError());
  EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(cli.exitCode(), 9) << err.toStdString();

  QFile written(report);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(written.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << err.toStdString();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1,%1,ok,").arg(pty.devicePath()))) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2,,interrupted,已中断,已中断：收到 Ctrl+C（SIGINT），没有开始")))
      << lines[2].toStdString();
}

// `pocwriter-cli read main | head -c1` where head has already read its byte
// (from before the settings) and gone: the lost output is the read's failure.
TEST_F(CliSignals, AClosedOutputPipeIsReportedNotASignal) {
  const QString code = dir.filePath(QStringLiteral("code"));
  sim::PtyRadio pty;
  QString error;
  ASSERT_TRUE(pty.start(&error)) << error.toStdString();
  const QString history = dir.filePath(QStringLiteral("history.sqlite"));
  QProcess shell;
  Prepare(shell, dir.path());
  shell.setProgram(QStringLiteral("/bin/sh"));
  shell.setArguments({"-c", R"({ printf x; "$0" read main --port "$1" --history "$2"; echo "$?" > "$3"; } | head -c1)",
#ifdef POCWRITER_CLI
                      QStringLiteral(POCWRITER_CLI),
#endif
                      pty.devicePath(), history, code});
  shell.start();
  ASSERT_TRUE(shell.waitForStarted(10000));
  ASSERT_TRUE(test::WaitUntil([&] { return shell.state() == QProcess::NotRunning; }, 60000));
  EXPECT_EQ(shell.readAllStandardOutput(), QByteArray("x"));
  const QString err = QString::fromUtf8(shell.readAllStandardError());
  QFile f(code);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << err.toStdString();
  EXPECT_EQ(f.readAll().trimmed(), QByteArray("8")) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("无法写入标准输出：标准输出已关闭"))) << err.toStdString();
}

// A command that talks to no radio has no step to finish: `history` waiting
// on a record server that accepted the connection and never answers ends at
// the first Ctrl+C, as any program does.
TEST_F(CliSignals, ACommandWithoutARadioEndsAtTheFirstCtrlC) {
#if defined(POCWRITER_CLI) && defined(Q_OS_UNIX)
  // A listening socket nobody accepts on: the kernel completes the
  // connection, and the server's greeting never comes.
  const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(silent, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(silent, 4), 0);
  ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const auto connected = [&] {
    pollfd p{silent, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
  };

  QProcess cli;
  Prepare(cli, dir.path());
  cli.setProgram(QStringLiteral(POCWRITER_CLI));
  cli.setArguments({"history", "--history",
                    QStringLiteral("postgresql://pocwriter@127.0.0.1:%1/pocwriter").arg(ntohs(address.sin_port))});
  cli.start();
  ASSERT_TRUE(cli.waitForStarted(10000));
  const bool reached = test::WaitUntil(connected, 30000);
  ::kill(pid_t(cli.processId()), SIGINT);
  const bool ended = test::WaitUntil([&] { return cli.state() == QProcess::NotRunning; }, 5000);
  if (!ended) {
    cli.kill();
    cli.waitForFinished();
  }
  ::close(silent);
  ASSERT_TRUE(reached) << "never connected";
  ASSERT_TRUE(ended) << "still waiting on the record after Ctrl+C";
  EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit) << "ended by the signal itself";
#endif
}

}  // namespace
}  // namespace pw
