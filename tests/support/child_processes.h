#pragma once
// Child processes by programs every system has: one that has ended, and one
// that runs until the test is done with it. And this test program run again as
// a child of one of its tests: `--child=NAME` runs the entry registered under
// NAME (test_main.cpp looks for it) instead of the tests.

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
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

using ChildEntry = int (*)();

inline QMap<QString, ChildEntry>& ChildEntries() {
  static QMap<QString, ChildEntry> entries;
  return entries;
}

// Registers `entry` as what `--child=name` runs; its result is the process'
// exit code. Call it from a namespace-scope initializer of the test file.
inline bool RegisterChildEntry(const char* name, ChildEntry entry) {
  ChildEntries().insert(QString::fromLatin1(name), entry);
  return true;
}

// The argument that names a child entry, or an empty string if there is none.
inline QString ChildEntryNamed(int argc, char** argv) {
  const QString prefix = QStringLiteral("--child=");
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg.startsWith(prefix)) return arg.mid(prefix.size());
  }
  return {};
}

// Starts this test program as the child `name`; the caller owns the process.
inline QProcess* StartChild(const QString& name, const QProcessEnvironment& env) {
  auto* p = new QProcess;
  p->setProcessEnvironment(env);
  p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=") + name});
  return p;
}

}  // namespace pw::test
