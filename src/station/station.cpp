/*
 * Runs a PortRun per port on its own thread and brings what happens back to the station's thread.
 * News and thread ends both arrive there as queued calls, so running_ needs no lock; the stop
 * flag, which the port threads read, is atomic.
 */
#include "station/station.h"

#include <memory>

namespace pw::station {

Station::Station(const QStringList& ports, Order& order, HandsFactory hands, PortRunOptions options,
                 QObject* parent)
    : QObject(parent), ports_(ports), order_(order), hands_(std::move(hands)), options_(options) {
  qRegisterMetaType<PortNews>();
}

Station::~Station() {
  // The threads use order_, hands_ and stopping_ by reference, so they must end first. Stopping
  // interrupts no exchange: the wait lasts until each returns.
  stop();
  for (QThread* t : threads_) {
    t->wait();
    delete t;
  }
}

void Station::start() {
  for (int i = 0; i < ports_.size(); ++i) {
    const QString port = ports_[i];
    QThread* thread = QThread::create([this, i, port] {
      // The hands (the link, the record's connection) are made, used and
      // destroyed on the port's own thread.
      std::unique_ptr<PortHands> hands = hands_(port);
      const auto tell = [this](const PortNews& n) {
        // The lambda copies the news, as the call runs after tell has returned.
        QMetaObject::invokeMethod(this, [this, n] { emit news(n); }, Qt::QueuedConnection);
      };
      PortRun(i, order_, *hands, tell, stopping_, options_).run();
    });
    thread->setObjectName(port);
    connect(thread, &QThread::finished, this, [this] {
      if (--running_ == 0) emit finished();
    }, Qt::QueuedConnection);
    threads_.append(thread);
    ++running_;
  }
  for (QThread* t : threads_) t->start();
}

void Station::stop() { stopping_.store(true); }

}  // namespace pw::station
