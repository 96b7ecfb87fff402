// Tests run headless: an offscreen QApplication lives for the whole run, so
// widgets, event loops and timers work in every test. The Qt we build for
// Windows has no offscreen platform: there the tests run under Xvfb with the
// windows platform, Qt's default.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
#ifndef Q_OS_WIN
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
