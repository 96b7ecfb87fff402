#include "link/pump_delay.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace pw {
namespace {

class PumpDelayWaits : public ::testing::TestWithParam<int> {};

TEST_P(PumpDelayWaits, EndsNoEarlierThanItsDeadlineAndDispatchesWaitingEvents) {
  const int ms = GetParam();
  bool dispatched = false;
  QMetaObject::invokeMethod(QThread::currentThread(), [&] { dispatched = true; }, Qt::QueuedConnection);
  QElapsedTimer clock;
  clock.start();
  PumpDelay(ms);
  EXPECT_GE(clock.elapsed(), qint64(std::max(ms, 0)));
  EXPECT_TRUE(dispatched);
}

INSTANTIATE_TEST_SUITE_P(Waits, PumpDelayWaits, ::testing::Values(-5, 0, 1, 37, 120));

TEST(PumpDelay, TimersFireWhileItWaits) {
  QList<int> fired;
  QTimer::singleShot(10, [&] { fired.append(10); });
  QTimer::singleShot(40, [&] { fired.append(40); });
  PumpDelay(100);
  EXPECT_EQ(fired, (QList<int>{10, 40}));
}

// A handler that itself waits (a second exchange started from a button) must
// not shorten the wait it interrupted.
TEST(PumpDelay, NestedWaitDoesNotShortenTheOuterOne) {
  QElapsedTimer inner;
  qint64 innerElapsed = -1;
  QTimer::singleShot(10, [&] {
    inner.start();
    PumpDelay(150);
    innerElapsed = inner.elapsed();
  });
  QElapsedTimer outer;
  outer.start();
  PumpDelay(60);
  EXPECT_GE(outer.elapsed(), 60);
  EXPECT_GE(innerElapsed, 150);
}

// Each command-line link runs on its own thread with its own event loop.
TEST(PumpDelay, WorksOnAWorkerThread) {
  QThread worker;
  QObject context;  // the invocation runs where its context lives
  context.moveToThread(&worker);
  worker.start();
  qint64 elapsed = -1;
  bool timerFired = false;
  QMetaObject::invokeMethod(
      &context,
      [&] {
        QTimer::singleShot(10, [&] { timerFired = true; });
        QElapsedTimer clock;
        clock.start();
        PumpDelay(80);
        elapsed = clock.elapsed();
      },
      Qt::BlockingQueuedConnection);
  worker.quit();
  worker.wait();
  EXPECT_GE(elapsed, 80);
  EXPECT_TRUE(timerFired);
}

// Once a thread is told to quit no new event loop may run on it; the wait still
// lasts its full time.
TEST(PumpDelay, RunsToItsDeadlineWhileTheThreadIsQuitting) {
  QThread worker;
  QObject context;
  context.moveToThread(&worker);
  worker.start();
  qint64 elapsed = -1;
  QMetaObject::invokeMethod(&context, [&] {
    QElapsedTimer clock;
    clock.start();
    QThread::currentThread()->quit();
    PumpDelay(120);
    elapsed = clock.elapsed();
  });
  ASSERT_TRUE(worker.wait(10000));
  EXPECT_GE(elapsed, 120);
}

}  // namespace
}  // namespace pw
