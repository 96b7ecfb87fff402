#pragma once
// Which programs hold a serial port open, as far as the system tells: the open
// descriptors listed under /proc (every process's for root, one's own
// otherwise) and the lock files serial programs leave (LCK..ttyUSB0, holding
// the PID), which anyone may read.

#include <QList>
#include <QString>

#include "host/system_paths.h"

namespace pw::host {

struct PortHolder {
  qint64 pid = 0;
  QString program;  // empty when the system does not say

  bool operator==(const PortHolder& o) const { return pid == o.pid && program == o.program; }
};

// Sorted by PID, each process once; our own process is left out.
QList<PortHolder> FindPortHolders(const QString& devicePath, const SystemPaths& paths);

// "minicom（进程号 1234）、screen（进程号 99）"
QString DescribeHolders(const QList<PortHolder>& holders);

}  // namespace pw::host
