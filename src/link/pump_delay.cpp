#include "link/pump_delay.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace pw {

void PumpDelay(int ms) {
  // The deadline is kept on the monotonic clock, in nanoseconds, so neither
  // uptime nor a change of the wall clock can cut a wait short.
  const QDeadlineTimer deadline(std::max(ms, 0), Qt::PreciseTimer);
  QCoreApplication::processEvents(QEventLoop::AllEvents);

  while (!deadline.hasExpired()) {
    const qint64 remainingNs = deadline.remainingTimeNSecs();
    // Rounded up: a timer that fires a fraction of a millisecond early would
    // only cost one more turn, but one that fires late costs nothing.
    const int remainingMs = int(std::min<qint64>((remainingNs + 999'999) / 1'000'000, INT_MAX));

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(remainingMs);
    if (loop.exec() < 0) {
      // The thread is being asked to quit, so no new event loop may start;
      // still block until the next event (the timer at the latest) instead of
      // spinning until the deadline.
      if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      else
        QThread::msleep(std::max(remainingMs, 1));
    }
  }
}

}  // namespace pw
