// Port identity on Linux: udev's stable names under /dev/serial and the USB
// device's attributes in sysfs, read directly (no udev library needed).
#include <QtGlobal>
#ifdef Q_OS_LINUX

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "host/ports/port_identity.h"

namespace pw::host {
namespace {

QString Attribute(const QDir& dir, const char* name) {
  QFile file(dir.filePath(QLatin1String(name)));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll()).trimmed();
}

std::optional<quint16> HexAttribute(const QDir& dir, const char* name) {
  bool ok = false;
  const uint value = Attribute(dir, name).toUInt(&ok, 16);
  if (!ok || value > 0xFFFF) return std::nullopt;
  return static_cast<quint16>(value);
}

QStringList StableNames(const SystemPaths& paths, const QString& kind, const QString& node) {
  QStringList names;
  const QDir dir(paths.dev + QStringLiteral("/serial/") + kind);
  for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    if (!entry.isSymLink()) continue;
    if (QFileInfo(entry.symLinkTarget()).fileName() == node)
      names << QStringLiteral("/dev/serial/%1/%2").arg(kind, entry.fileName());
  }
  names.sort();
  return names;
}

}  // namespace

PortIdentity IdentifyPort(const QString& path, const SystemPaths& paths) {
  PortIdentity identity;
  identity.path = path;
  const QFileInfo file(paths.devFile(path));
  const QString resolved = file.canonicalFilePath();
  const QString node = QFileInfo(resolved.isEmpty() ? file.absoluteFilePath() : resolved).fileName();
  identity.byPath = StableNames(paths, QStringLiteral("by-path"), node);
  identity.byId = StableNames(paths, QStringLiteral("by-id"), node);

  // The tty's device is the USB interface (ttyACM) or a child of it (ttyUSB);
  // the USB device that carries the IDs and strings is the nearest parent
  // with an idVendor.
  const QString device =
      QFileInfo(paths.sys + QStringLiteral("/class/tty/") + node + QStringLiteral("/device")).canonicalFilePath();
  if (device.isEmpty()) return identity;
  const QString sysRoot = QFileInfo(paths.sys).canonicalFilePath();
  QDir dir(device);
  for (int depth = 0; depth < 6 && dir.path() != sysRoot && !dir.isRoot(); ++depth) {
    if (dir.exists(QStringLiteral("idVendor"))) {
      identity.vendorId = HexAttribute(dir, "idVendor");
      identity.productId = HexAttribute(dir, "idProduct");
      identity.manufacturer = Attribute(dir, "manufacturer");
      identity.product = Attribute(dir, "product");
      identity.serialNumber = Attribute(dir, "serial");
      break;
    }
    if (!dir.cdUp()) break;
  }
  return identity;
}

}  // namespace pw::host

#endif  // Q_OS_LINUX
