// Port identity where there is neither sysfs nor the Windows device tree
// (macOS, the BSDs): what Qt's serial port enumeration tells. There are no
// stable names there.
#include <QtGlobal>
#if !defined(Q_OS_LINUX) && !defined(Q_OS_WIN)

#include <QSerialPortInfo>

#include "host/ports/port_identity.h"

namespace pw::host {

PortIdentity IdentifyPort(const QString& path, const SystemPaths& paths) {
  Q_UNUSED(paths);
  PortIdentity identity;
  identity.path = path;
  const QSerialPortInfo info(path);
  if (info.hasVendorIdentifier()) identity.vendorId = info.vendorIdentifier();
  if (info.hasProductIdentifier()) identity.productId = info.productIdentifier();
  identity.manufacturer = info.manufacturer();
  identity.product = info.description();
  identity.serialNumber = info.serialNumber();
  return identity;
}

}  // namespace pw::host

#endif  // !Q_OS_LINUX && !Q_OS_WIN
