#pragma once
// Where the operating system's answers about devices and processes are read
// from. The real system by default; tests lay out a fake tree in a temporary
// folder and point every path under it.

#include <QString>
#include <QStringList>

#include "link/port_lock.h"

namespace pw::host {

struct SystemPaths {
  QString sys = QStringLiteral("/sys");
  QString dev = QStringLiteral("/dev");
  QString proc = QStringLiteral("/proc");
  QString udevData = QStringLiteral("/run/udev/data");
  // Where serial programs leave their lock files: Qt's serial port's folders.
  QStringList lockDirs = SerialLockDirs();
  QString dpkgStatus = QStringLiteral("/var/lib/dpkg/status");
  QStringList udevRules{QStringLiteral("/etc/udev/rules.d"), QStringLiteral("/usr/lib/udev/rules.d"),
                        QStringLiteral("/lib/udev/rules.d")};

  // The same layout under `root` (root/sys, root/dev, ...).
  static SystemPaths Under(const QString& root);

  // Where a device path as users write it (/dev/...) lies in this tree.
  QString devFile(const QString& devicePath) const;
  // The other way round: /dev/... for a file of this tree's dev folder.
  QString devicePathOf(const QString& devFilePath) const;
};

}  // namespace pw::host
