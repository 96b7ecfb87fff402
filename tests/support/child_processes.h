#pragma once
// Child processes by programs every system has: one that has ended, and one
// that runs until the test is done with it.

#include <QProcess>
#include <gtest/gtest.h>

namespace pw::test {

inline qint64 EndedProcessId() {
  QProcess child;
#ifdef Q_OS_WIN
  child.start(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("exit")});
#else
  child.start(QStringLiteral("true"), {});
#endif
  EXPECT_TRUE(child.waitForStarted());
  const qint64 pid = child.processId();
  EXPECT_TRUE(child.waitForFinished());
  return pid;
}

// Runs while it lives: a command interpreter reading from a pipe that stays open.
class RunningChild {
 public:
  RunningChild() {
#ifdef Q_OS_WIN
    child_.start(QStringLiteral("cmd.exe"), {});
#else
    child_.start(QStringLiteral("cat"), {});
#endif
    EXPECT_TRUE(child_.waitForStarted());
  }
  ~RunningChild() {
    child_.kill();
    child_.waitForFinished();
  }
  qint64 pid() const { return child_.processId(); }

 private:
  QProcess child_;
};

}  // namespace pw::test
