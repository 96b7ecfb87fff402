#pragma once
// A port source whose first listing waits until the program says so. The main
// window then appears without waiting for the system's device tables (reading
// them costs more than building the window); once released, it tells its
// listeners the list changed, and they list the ports as after any arrival.

#include <memory>

#include "host/ports/port_source.h"

namespace pw::host {

class DeferredPortSource : public PortSource {
 public:
  explicit DeferredPortSource(std::unique_ptr<PortSource> inner);

  // Lists nothing before release().
  void ListSerialPorts(QStringList& target) override;
  QString describe(const QString& port) override { return inner_->describe(port); }
  void watch(quintptr nativeWindow) override { inner_->watch(nativeWindow); }

  // From now on the ports are listed; the first call says the list changed.
  void release();

 private:
  std::unique_ptr<PortSource> inner_;
  bool released_ = false;
};

}  // namespace pw::host
