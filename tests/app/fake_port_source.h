#pragma once
#include <QCoreApplication>
#include <QMap>
#include <QSemaphore>
#include <QThread>
#include <atomic>

#include "host/ports/port_source.h"

namespace pw::test {

// Ports a test chooses; `failing` makes a listing fail (the target is left alone).
// A listing may run on another thread: it notes whether it ran on the
// application's, and with `gated` it waits for `gate` (10 s at most) before
// it reads the names, so that a test may change them while it waits.
class FakePortSource : public host::PortSource {
 public:
  void ListSerialPorts(QStringList& target) override {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) ++onAppThread;
    if (gated) gate.tryAcquire(1, 10000);
    ++listings;
    if (!failing) target = names;
  }
  QString describe(const QString& port) override { return identities.value(port); }
  void notify(quint32 eventCode) { emit deviceChange(eventCode); }

  QStringList names;
  QMap<QString, QString> identities;  // what the system would say of each port
  bool failing = false;
  std::atomic<int> listings{0};
  std::atomic<int> onAppThread{0};  // listings made on the application's thread
  bool gated = false;
  QSemaphore gate;
};

}  // namespace pw::test
