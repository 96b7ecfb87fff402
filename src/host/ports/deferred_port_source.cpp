/*
 * Hides a wrapped source's ports until release, while passing on its change signals from the
 * start.
 */
#include "host/ports/deferred_port_source.h"

namespace pw::host {

DeferredPortSource::DeferredPortSource(std::unique_ptr<PortSource> inner) : inner_(std::move(inner)) {
  connect(inner_.get(), &PortSource::deviceChange, this, &PortSource::deviceChange);
}

void DeferredPortSource::ListSerialPorts(QStringList& target) {
  if (released_)
    inner_->ListSerialPorts(target);
  else
    target.clear();
}

void DeferredPortSource::release() {
  if (released_) return;
  // Set before the signal, or a listener that lists at once would get nothing.
  released_ = true;
  emit deviceChange(kDeviceArrival);
}

}  // namespace pw::host
