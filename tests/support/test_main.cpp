// Tests run headless: an offscreen QApplication lives for the whole run, so
// widgets, event loops and timers work in every test. The Qt we build for
// Windows has no offscreen platform: there the tests run under Xvfb with the
// windows platform, Qt's default.
#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

#include "support/child_processes.h"
#ifdef Q_OS_WIN
#include <windows.h>
#endif

int main(int argc, char** argv) {
#ifndef Q_OS_WIN
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  int failed = 0;
  // A test's child process: this program run again with --child=NAME runs
  // that entry alone (child_processes.h), not the tests.
  if (const QString child = pw::test::ChildEntryNamed(argc, argv); !child.isEmpty()) {
    const auto entry = pw::test::ChildEntries().find(child);
    if (entry == pw::test::ChildEntries().end()) {
      std::fprintf(stderr, "no child entry named %s\n", qPrintable(child));
      return 2;
    }
    failed = (*entry)();
  } else {
    failed = RUN_ALL_TESTS();
  }
#ifdef Q_OS_WIN
  // Every result is out. The C++ runtime's DLL runs Qt Core's thread-local
  // destructors for this thread only after Qt Core itself has been torn down;
  // under Wine one of them now and then waits forever there, and the program
  // never exits. Nothing of the tests' is left to tear down.
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), UINT(failed));
#endif
  return failed;
}
