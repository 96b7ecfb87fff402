#pragma once
// The windows' port source. Its first listing waits until the program says
// so: the main window then appears without waiting for the system's device
// tables, and is listed at once when released (no exchange can run yet, and
// what opens next, an order's window, offers the ports listed). After that,
// at every arrival or removal, the ports, with what is known of each, are
// listed on a thread of its own: reading the tables takes tens of
// milliseconds, hundreds on a slow machine, and a device change is dispatched
// while an exchange waits for the radio, whose waits must not grow by it. A
// change is announced once its listing is done; ListSerialPorts and describe
// hand out the last listing at once. A listing made while udev is still at
// work on a change may miss a port; the ports are listed once more a moment
// after the last change, and a list that differs is announced as well.

#include <QHash>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <memory>
#include <optional>

#include "host/ports/port_source.h"

namespace pw::host {

class DeferredPortSource : public PortSource {
 public:
  static constexpr int kSettleMs = 1000;

  // `inner` is listed on another thread, one listing at a time; its notices
  // come on this object's thread.
  explicit DeferredPortSource(std::unique_ptr<PortSource> inner);
  // Waits for a listing under way.
  ~DeferredPortSource() override;

  // Nothing before release(); then the last listing done.
  void ListSerialPorts(QStringList& target) override;
  // From the last listing; a port it did not list is asked of the system now.
  QString describe(const QString& port) override;
  void watch(quintptr nativeWindow) override { inner_->watch(nativeWindow); }

  // From now on the ports are listed: the first call lists them here and
  // says the list changed.
  void release();

 private:
  struct Listing {
    QStringList ports;
    QHash<QString, QString> identities;
  };
  static Listing ListOf(PortSource& source);
  void changed(quint32 eventCode);
  void list();
  void listed(const Listing& listing);

  std::unique_ptr<PortSource> inner_;
  QThread thread_;
  QObject* worker_;  // lives on thread_; what it is asked to do runs there
  bool released_ = false;
  bool listing_ = false;  // a listing runs
  bool again_ = false;    // a change came while it ran: its result is already old
  bool quiet_ = false;    // the listing once more after a change: announced only when it differs
  QTimer settle_;
  quint32 announce_ = kDeviceArrival;
  std::optional<Listing> last_;
};

}  // namespace pw::host
