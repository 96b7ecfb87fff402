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

  const QString lockName = QStringLiteral("LCK..") + QFileInfo(node).fileName();
  for (const QString& dir : paths.lockDirs) {
    QFile lock(QDir(dir).filePath(lockName));
    if (!lock.open(QIODevice::ReadOnly)) continue;
    // UUCP lock files hold the PID alone; Qt's also the program's name on the next line.
    const QStringList lines = QString::fromLocal8Bit(lock.readAll()).split(QLatin1Char('\n'));
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0 || pid == self) continue;
    // A lock whose process has ended is stale: nobody holds the port by it.
    if (!QFileInfo::exists(QStringLiteral("%1/%2").arg(paths.proc).arg(pid))) continue;
    QString program = ProgramOf(pid, paths);
    if (program.isEmpty()) program = lines.value(1).trimmed();
    if (!found.contains(pid) || found.value(pid).isEmpty()) found.insert(pid, program);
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
