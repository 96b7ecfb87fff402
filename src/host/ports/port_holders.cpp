#include "host/ports/port_holders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace pw::host {
namespace {

QString FirstLine(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromLocal8Bit(file.readLine()).trimmed();
}

QString ProgramOf(qint64 pid, const SystemPaths& paths) {
  return FirstLine(QStringLiteral("%1/%2/comm").arg(paths.proc).arg(pid));
}

// The device a name stands for, as /dev/... (a stable name becomes its node).
QString DeviceNode(const QString& devicePath, const SystemPaths& paths) {
  const QString resolved = QFileInfo(paths.devFile(devicePath)).canonicalFilePath();
  return resolved.isEmpty() ? devicePath : paths.devicePathOf(resolved);
}

}  // namespace

QList<PortHolder> FindPortHolders(const QString& devicePath, const SystemPaths& paths) {
  const QString node = DeviceNode(devicePath, paths);
  const qint64 self = QCoreApplication::applicationPid();
  QMap<qint64, QString> found;

  const QDir proc(paths.proc);
  for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool isPid = false;
    const qint64 pid = entry.toLongLong(&isPid);
    if (!isPid || pid == self) continue;
    // Other users' descriptors are unreadable without root: the list stays empty there.
    const QDir fds(proc.filePath(entry + QStringLiteral("/fd")));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
      const QString target = fd.symLinkTarget();
      if (target == node || target == devicePath) {
        found.insert(pid, ProgramOf(pid, paths));
        break;
      }
    }
  }

  // Qt names the lock after the path it was given (a stable name or the node);
  // UUCP-style tools after the node's own name.
  QStringList lockNames{SerialLockFileName(devicePath), SerialLockFileName(node),
                        QStringLiteral("LCK..") + QFileInfo(node).fileName()};
  lockNames.removeDuplicates();
  for (const QString& dir : paths.lockDirs) {
    for (const QString& lockName : lockNames) {
      QFile lock(QDir(dir).filePath(lockName));
      if (!lock.open(QIODevice::ReadOnly)) continue;
      const std::optional<LockHolder> holder = ParseLockFile(lock.read(4096));
      if (!holder || holder->pid == self) continue;
      // A lock whose process has ended is stale: nobody holds the port by it.
      if (!QFileInfo::exists(QStringLiteral("%1/%2").arg(paths.proc).arg(holder->pid))) continue;
      // The process table may not say (another user's process): the lock's own program line does.
      QString program = ProgramOf(holder->pid, paths);
      if (program.isEmpty()) program = holder->program;
      if (!found.contains(holder->pid) || found.value(holder->pid).isEmpty()) found.insert(holder->pid, program);
    }
  }

  QList<PortHolder> holders;
  for (auto it = found.cbegin(); it != found.cend(); ++it) holders.append({it.key(), it.value()});
  return holders;
}

QString DescribeHolders(const QList<PortHolder>& holders) {
  QStringList parts;
  for (const PortHolder& h : holders)
    parts << (h.program.isEmpty() ? QStringLiteral("进程号 %1 的程序").arg(h.pid)
                                  : QStringLiteral("%1（进程号 %2）").arg(h.program).arg(h.pid));
  return parts.join(QStringLiteral("、"));
}

}  // namespace pw::host
