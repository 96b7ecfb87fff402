/*
 * Builds the set of system paths under another root and maps /dev paths into and out of such a
 * tree. With the default dev folder both mappings return their input unchanged.
 */
#include "host/system_paths.h"

#include <QDir>

namespace pw::host {

namespace {
const QString kDev = QStringLiteral("/dev");
}

SystemPaths SystemPaths::Under(const QString& root) {
  const QDir r(root);
  SystemPaths p;
  p.sys = r.filePath(QStringLiteral("sys"));
  p.dev = r.filePath(QStringLiteral("dev"));
  p.proc = r.filePath(QStringLiteral("proc"));
  p.udevData = r.filePath(QStringLiteral("run/udev/data"));
  p.lockDirs.clear();
  // The leading slash is dropped because QDir::filePath returns an absolute path as it is, outside
  // the root.
  for (const QString& dir : SerialLockDirs())
    if (dir.startsWith(QLatin1Char('/'))) p.lockDirs << r.filePath(dir.mid(1));
  p.dpkgStatus = r.filePath(QStringLiteral("var/lib/dpkg/status"));
  p.udevRules = {r.filePath(QStringLiteral("etc/udev/rules.d")), r.filePath(QStringLiteral("usr/lib/udev/rules.d"))};
  return p;
}

QString SystemPaths::devFile(const QString& devicePath) const {
  if (dev == kDev) return devicePath;
  // Testing with the slash leaves /devices alone; with dev at /tmp/t/dev, /dev/ttyUSB0 becomes
  // /tmp/t/dev/ttyUSB0.
  if (devicePath == kDev || devicePath.startsWith(kDev + QLatin1Char('/')))
    return dev + devicePath.mid(kDev.size());
  return devicePath;
}

QString SystemPaths::devicePathOf(const QString& devFilePath) const {
  if (dev == kDev) return devFilePath;
  if (devFilePath.startsWith(dev + QLatin1Char('/'))) return kDev + devFilePath.mid(dev.size());
  return devFilePath;
}

}  // namespace pw::host
