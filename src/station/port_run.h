#pragma once
// One port's day, on its own thread: look for a radio about once a second;
// give the radio found the next row of the order (unless it already holds
// one); write it; then leave it alone until it has stopped answering, so that
// a radio left on its cable is never programmed twice. Failures stay here:
// the other ports never wait for this one.

#include <atomic>
#include <QStringList>
#include <functional>
#include <optional>

#include "station/order.h"
#include "station/port_hands.h"
#include "station/port_news.h"

namespace pw::station {

struct PortRunOptions {
  int lookIntervalMs = 1000;
};

class PortRun {
 public:
  PortRun(int port, Order& order, PortHands& hands, std::function<void(const PortNews&)> news,
          const std::atomic<bool>& stopping, PortRunOptions options = {});

  // Returns once a stop was asked for (the station's, or the program's
  // signal) or the order is settled; an exchange in progress ends first.
  void run();

 private:
  bool stopping() const;
  void tell(PortNews::What what, int row = 0, const QString& account = QString(), const QString& text = QString());
  // A radio newly found: its row, or why it gets none. The accounts it may
  // hold from now on, while it is left alone until it has gone; none: it is
  // looked at again (no row was free for it yet).
  std::optional<QStringList> serve(const Look& look);

  int port_;
  Order& order_;
  PortHands& hands_;
  std::function<void(const PortNews&)> news_;
  const std::atomic<bool>& stopping_;
  PortRunOptions options_;
  std::optional<PortNews> told_;  // the last news told
  QString label_;                 // of the radio on the cable
};

}  // namespace pw::station
