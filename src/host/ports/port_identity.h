#pragma once
// What the system knows about a serial port besides its path: the stable names
// that survive plugging order (/dev/serial/by-path, /dev/serial/by-id) and the
// USB adapter's IDs, maker, product and serial number. A dealer with a hub of
// identical cables tells them apart by these; ttyUSB numbers change with the
// order they were plugged in. One implementation per platform.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "host/system_paths.h"

namespace pw::host {

struct PortIdentity {
  QString path;          // as listed: /dev/ttyUSB0
  QStringList byPath;    // /dev/serial/by-path/...
  QStringList byId;      // /dev/serial/by-id/...
  std::optional<quint16> vendorId, productId;
  QString manufacturer, product, serialNumber;
};

// Whatever the system tells about the port at `path`; fields it does not know stay empty.
PortIdentity IdentifyPort(const QString& path, const SystemPaths& paths);

// The identity in words, one "名称：值" line per known fact; empty when nothing is known.
QString DescribeIdentity(const PortIdentity& identity);

// "1a86" for 0x1a86.
QString HexId(quint16 id);

struct PortNameError {
  QString message;
};

// The device path a user's name for a port stands for: a path as listed stays
// as it is; a stable name (/dev/serial/...) becomes the device it points to;
// "serial:NUMBER" becomes the one known port with that USB serial number.
std::variant<QString, PortNameError> PortForName(const QString& name, const QList<PortIdentity>& known,
                                                 const SystemPaths& paths);

}  // namespace pw::host
