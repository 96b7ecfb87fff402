#pragma once
// The station: an order over a set of ports, each port on a thread of its
// own (PortRun), so that one slow or failing radio never holds up another
// cable. Lives on the thread that shows it (the window's, the command line's
// main thread); its news arrives there.

#include <QList>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <atomic>

#include "station/order.h"
#include "station/port_hands.h"
#include "station/port_news.h"
#include "station/port_run.h"

namespace pw::station {

class Station : public QObject {
  Q_OBJECT
 public:
  Station(const QStringList& ports, Order& order, HandsFactory hands, PortRunOptions options = {},
          QObject* parent = nullptr);
  // Stops and waits for every port.
  ~Station() override;

  const QStringList& ports() const { return ports_; }
  Order& order() { return order_; }

  void start();
  // Callable from any thread: no port looks for another radio; exchanges in
  // progress finish, and finished() follows once every port has returned.
  void stop();
  bool stopRequested() const { return stopping_.load(); }
  bool running() const { return running_ > 0; }

 signals:
  void news(const pw::station::PortNews& news);
  // Every port has returned: the order is settled, or a stop was asked for.
  void finished();

 private:
  QStringList ports_;
  Order& order_;
  HandsFactory hands_;
  PortRunOptions options_;
  std::atomic<bool> stopping_{false};
  QList<QThread*> threads_;
  int running_ = 0;
};

}  // namespace pw::station
