/*
 * Holds work back until a window's first paint event or a timeout, whichever comes first, through
 * an event filter that is a child of the window and deletes itself afterwards.
 */
#include "app/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace pw::app {
namespace {

class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(QWidget* window, std::function<void()> work, int latest)
      : QObject(window), work_(std::move(work)) {
    window->installEventFilter(this);
    QTimer::singleShot(latest, this, [this] { Run(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      // Queued: the paint itself and the rest of the window's first frame come first.
      QMetaObject::invokeMethod(this, [this] { Run(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void Run() {
    if (!work_) return;
    // The timer and the queued call can both end up here; emptying work_ before the call makes the
    // later one return at once. The local copy stays valid even if the work destroys this object.
    const std::function<void()> work = std::move(work_);
    work_ = nullptr;
    deleteLater();
    work();
  }

  std::function<void()> work_;
};

}  // namespace

void AfterFirstPaint(QWidget* window, std::function<void()> work, int latest) {
  new FirstPaintWatch(window, std::move(work), latest);
}

}  // namespace pw::app
