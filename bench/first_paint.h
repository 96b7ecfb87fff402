#pragma once
// Ends a start-up benchmark's program as soon as its window's first frame has
// been painted, reporting the program's peak memory (max RSS in KiB) on
// standard output. The end is queued at the first paint, ahead of anything the
// program itself queues from that paint (work it puts off until the window is
// on screen), and skips the teardown, which is not start-up either.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace pw::bench {

inline void PrintPeakMemory() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("maxrss_kib %ld\n", usage.ru_maxrss);
}

class EndAtFirstPaint : public QObject {
 public:
  // Install it after the program's own watches on the window: the last filter
  // installed sees the paint first.
  explicit EndAtFirstPaint(QWidget* window) : QObject(window) { window->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QMetaObject::invokeMethod(
          this,
          [] {
            PrintPeakMemory();
            std::fflush(stdout);
            std::_Exit(0);
          },
          Qt::QueuedConnection);
    }
    return false;
  }
};

}  // namespace pw::bench
