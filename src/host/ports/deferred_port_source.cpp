#include "host/ports/deferred_port_source.h"

namespace pw::host {

DeferredPortSource::DeferredPortSource(std::unique_ptr<PortSource> inner)
    : inner_(std::move(inner)), worker_(new QObject) {
  connect(inner_.get(), &PortSource::deviceChange, this, &DeferredPortSource::changed);
  thread_.setObjectName(QStringLiteral("port listing"));
  worker_->moveToThread(&thread_);
  thread_.start();
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] {
    quiet_ = true;
    list();
  });
}

DeferredPortSource::~DeferredPortSource() {
  thread_.quit();
  thread_.wait();
  delete worker_;
}

void DeferredPortSource::ListSerialPorts(QStringList& target) {
  if (released_ && last_)
    target = last_->ports;
  else
    target.clear();
}

QString DeferredPortSource::describe(const QString& port) {
  if (last_) {
    const auto known = last_->identities.constFind(port);
    if (known != last_->identities.constEnd()) return *known;
  }
  return inner_->describe(port);
}

DeferredPortSource::Listing DeferredPortSource::ListOf(PortSource& source) {
  Listing listing;
  source.ListSerialPorts(listing.ports);
  for (const QString& port : listing.ports) listing.identities.insert(port, source.describe(port));
  return listing;
}

void DeferredPortSource::release() {
  if (released_) return;
  released_ = true;
  last_ = ListOf(*inner_);
  emit deviceChange(kDeviceArrival);
}

void DeferredPortSource::changed(quint32 eventCode) {
  // Before the release nothing is listed, and other events change nothing:
  // both are passed on as they come.
  if (!released_ || (eventCode != kDeviceArrival && eventCode != kDeviceRemoveComplete)) {
    emit deviceChange(eventCode);
    return;
  }
  announce_ = eventCode;
  quiet_ = false;
  settle_.stop();
  list();
}

void DeferredPortSource::list() {
  if (listing_) {
    again_ = true;
    return;
  }
  listing_ = true;
  PortSource* inner = inner_.get();
  QMetaObject::invokeMethod(
      worker_,
      [this, inner] {
        const Listing listing = ListOf(*inner);
        QMetaObject::invokeMethod(this, [this, listing] { listed(listing); }, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

void DeferredPortSource::listed(const Listing& listing) {
  listing_ = false;
  const bool differs = !last_ || last_->ports != listing.ports || last_->identities != listing.identities;
  last_ = listing;
  // Devices came or went while the system was read: read it again and
  // announce only a listing that saw them all.
  if (again_) {
    again_ = false;
    list();
    return;
  }
  if (quiet_) {
    quiet_ = false;
    if (differs) emit deviceChange(announce_);
    return;
  }
  emit deviceChange(announce_);
  settle_.start();
}

}  // namespace pw::host
