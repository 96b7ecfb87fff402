#include "record/port_device.h"

namespace pw::record {

Device DeviceOf(const host::PortIdentity& id) {
  Device d;
  if (id.vendorId) d.vendorId = host::HexId(*id.vendorId);
  if (id.productId) d.productId = host::HexId(*id.productId);
  d.serialNumber = id.serialNumber;
  // The by-path name is the socket or hub port the cable is plugged into.
  d.location = id.byPath.value(0);
  return d;
}

Device DeviceOfPort(const QString& port, const host::SystemPaths& paths) {
  if (port.isEmpty()) return {};
  return DeviceOf(host::IdentifyPort(port, paths));
}

}  // namespace pw::record
