// Every attempt opens the line once, and that open is the real one: no probe
// opens it before (each open raises and drops DTR and RTS, a reset or PTT line
// on some cables), and a port another program holds is not opened at all.
// Watched on the device node itself, over the real serial stack.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSysInfo>
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "link/port_lock.h"
#include "link/protocol.h"
#include "link/serial_link.h"
#include "sim/pty_radio.h"
#include "support/node_watch.h"
#include "support/pty_pair.h"
#include "support/wait_until.h"

extern char** environ;

namespace pw {
namespace {

using test::NodeWatch;
using test::WaitUntil;

TEST(OneOpen, EachExchangeBeginsWithItsOneOpenAndThenItsFrames) {
  sim::PtyRadio radio;
  QString error;
  ASSERT_TRUE(radio.start(&error)) << error.toStdString();
  NodeWatch watch(radio.devicePath());
  ASSERT_TRUE(watch.ok());
  SerialLink link;
  link.setDeviceName(radio.devicePath());

  for (int exchange = 0; exchange < 2; ++exchange) {
    SCOPED_TRACE(exchange);
    PumpDelay(50);
    watch.take();  // the radio taking its own hold of the line between exchanges
    {
      Protocol protocol(link);
      ASSERT_TRUE(protocol.EnterProgrammingMode("708219", LoginOptions{}));
      EXPECT_TRUE(protocol.ReadFrame(0x48, 1, 300).startsWith("52004801"));
    }
    link.close();
    // Taken before the radio's event loop runs again: up to our close.
    const QList<NodeWatch::Event> events = watch.take();
    const std::string seen = NodeWatch::Describe(events);
    EXPECT_EQ(NodeWatch::Count(events, NodeWatch::Open), 1) << seen;
    ASSERT_GE(events.size(), 2) << seen;
    EXPECT_EQ(events.at(0), NodeWatch::Open) << seen;
    EXPECT_EQ(events.at(1), NodeWatch::Write) << seen;
    EXPECT_EQ(events.last(), NodeWatch::Close) << seen;
  }
}

// A program of our own making that keeps the port through QSerialPort, as
// another Qt program would: its lock file, written by Qt, in Qt's folder.
class QtHolder {
 public:
  explicit QtHolder(const QString& port) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      QSerialPort serial;
      serial.setPortName(port);
      const char ok = serial.open(QIODevice::ReadWrite) ? '1' : '0';
      (void)!::write(ready[1], &ok, 1);
      for (;;) ::pause();
    }
    char ok = '0';
    (void)!::read(ready[0], &ok, 1);
    started_ = ok == '1';
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~QtHolder() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  bool started() const { return started_; }
  qint64 pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool started_ = false;
};

// Tries to open the port; the error it gave, or nothing when it opened.
std::optional<LinkError> OpenError(const QString& port) {
  SerialLink link;
  link.setDeviceName(port);
  try {
    link.open();
  } catch (const LinkError& e) {
    EXPECT_FALSE(link.isOpen());
    return e;
  }
  link.close();
  return std::nullopt;
}

TEST(OneOpen, APortAnotherQtProgramHoldsIsNotOpenedAndItsHolderIsNamed) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  const QString lock = SerialLockFilePath(pty.slavePath());
  ASSERT_FALSE(lock.isEmpty());
  {
    QtHolder holder(pty.slavePath());
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(QFile::exists(lock)) << "Qt keeps its lock where we look: " << lock.toStdString();

    NodeWatch watch(pty.slavePath());
    ASSERT_TRUE(watch.ok());
    const std::optional<LinkError> error = OpenError(pty.slavePath());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->cause(), OpenFailure::InUse);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(error->reason().contains(QStringLiteral("%1（进程号 %2）").arg(program).arg(holder.pid())))
        << error->reason().toStdString();
    ASSERT_TRUE(error->lockHolder());
    EXPECT_EQ(error->lockHolder()->pid, holder.pid());
    EXPECT_EQ(NodeWatch::Count(watch.take(), NodeWatch::Open), 0);
  }
  // The holder is gone; its lock, left behind, no longer keeps anyone out.
  EXPECT_FALSE(OpenError(pty.slavePath()));
  QFile::remove(lock);
}

// A running program that is not us.
class Sleeper {
 public:
  Sleeper() {
    char arg0[] = "sleep", arg1[] = "60";
    char* argv[] = {arg0, arg1, nullptr};
    if (::posix_spawnp(&pid_, "sleep", nullptr, nullptr, argv, environ) != 0) pid_ = -1;
  }
  ~Sleeper() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  qint64 pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

TEST(OneOpen, LockFilesOfOtherToolsKeepThePortClosedWhileTheirProgramRuns) {
  Sleeper sleeper;
  ASSERT_GT(sleeper.pid(), 0);
  ASSERT_TRUE(WaitUntil([&] {
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(sleeper.pid()))).fileName() == "sleep";
  }));
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);

  struct Case {
    const char* name;
    QByteArray contents;
    bool held;
  };
  const QByteArray pid = QByteArray::number(sleeper.pid());
  const QList<Case> cases = {
      // UUCP's: the PID alone, padded; the program comes from the process table.
      {"PidAlone", pid.rightJustified(10) + '\n', true},
      {"PidAndProgramOnOneLine", pid.rightJustified(10) + " sleep root\n", true},
      {"QtsLines", pid + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + "\n", true},
      {"HolderHasEnded", QByteArray::number(ended).rightJustified(10) + '\n', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const QString lock = SerialLockFilePath(pty.slavePath());
    QFile file(lock);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.contents);
    file.close();

    NodeWatch watch(pty.slavePath());
    ASSERT_TRUE(watch.ok());
    const std::optional<LinkError> error = OpenError(pty.slavePath());
    const QList<NodeWatch::Event> events = watch.take();
    if (c.held) {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->cause(), OpenFailure::InUse);
      EXPECT_TRUE(error->reason().contains(QStringLiteral("sleep（进程号 %1）").arg(sleeper.pid())))
          << error->reason().toStdString();
      EXPECT_EQ(NodeWatch::Count(events, NodeWatch::Open), 0) << NodeWatch::Describe(events);
    } else {
      EXPECT_FALSE(error) << error->reason().toStdString();
      EXPECT_EQ(NodeWatch::Count(events, NodeWatch::Open), 1) << NodeWatch::Describe(events);
    }
    QFile::remove(lock);
  }
}

}  // namespace
}  // namespace pw
