// Work put off until a window's first frame is on screen: not before, once,
// and at the latest after a while when the window is never painted.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "app/after_first_paint.h"

namespace pw::app {
namespace {

TEST(AfterFirstPaint, RunsOnceAfterTheFirstPaintAndNotBefore) {
  QWidget window;
  window.resize(200, 100);
  bool paintedFirst = false;
  int runs = 0;
  struct PaintSeen : QObject {
    bool* seen;
    explicit PaintSeen(bool* s) : seen(s) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) *seen = true;
      return false;
    }
  } paintSeen(&paintedFirst);
  window.installEventFilter(&paintSeen);
  AfterFirstPaint(&window, [&] {
    EXPECT_TRUE(paintedFirst);
    ++runs;
  }, 60000);

  QApplication::processEvents();
  EXPECT_EQ(runs, 0) << "a window not shown is not painted";
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTRY_COMPARE(runs, 1);
  window.repaint();
  window.update();
  QTest::qWait(20);
  EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, AWindowNeverPaintedGetsItsWorkDoneAtTheLatest) {
  QWidget window;
  int runs = 0;
  AfterFirstPaint(&window, [&] { ++runs; }, 10);
  QTRY_COMPARE(runs, 1);
  window.show();
  QTest::qWait(20);
  EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, AWindowClosedForGoodTakesItsWorkWithIt) {
  int runs = 0;
  {
    auto window = std::make_unique<QWidget>();
    AfterFirstPaint(window.get(), [&] { ++runs; }, 10);
    window->show();
  }
  QTest::qWait(30);
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace pw::app
