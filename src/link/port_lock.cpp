/*
 * Finds out which process holds a serial port from its lock file alone. The port name gives the
 * file name, a list of folders gives the path, and the contents are parsed into a PID with a
 * program and host where given. The PID is then checked against this machine's processes, so a
 * lock left behind by an ended program names nobody. Nothing is kept between calls: an answer
 * holds only for the moment it was asked.
 */
#include "link/port_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <cstring>

#ifdef Q_OS_UNIX
#include <signal.h>

#include <cerrno>
#endif

namespace pw {
namespace {

// Qt's serial port takes a bare name as one under /dev.
QString SystemLocation(const QString& port) {
  if (port.startsWith(QLatin1Char('/')) || port.startsWith(QLatin1String("./")) ||
      port.startsWith(QLatin1String("../")))
    return port;
  return QStringLiteral("/dev/") + port;
}

// Signal 0 delivers nothing and only tests whether the process exists. Without that test every PID
// counts as alive, so a lock is believed rather than dismissed.
bool ProcessAlive(qint64 pid) {
#ifdef Q_OS_UNIX
  // EPERM: alive, but another user's.
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
  Q_UNUSED(pid);
  return true;
#endif
}

// The name of the process's program file, as Qt writes it into its locks;
// empty for another user's process.
QString ExecutableName(qint64 pid) {
#ifdef Q_OS_LINUX
  return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
#else
  Q_UNUSED(pid);
  return QString();
#endif
}

QString ProcessProgram(qint64 pid) {
#ifdef Q_OS_LINUX
  QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
  if (comm.open(QIODevice::ReadOnly)) return QString::fromLocal8Bit(comm.readLine()).trimmed();
#else
  Q_UNUSED(pid);
#endif
  return QString();
}

}  // namespace

QStringList SerialLockDirs() {
  return {QStringLiteral("/var/lock"),
          QStringLiteral("/etc/locks"),
          QStringLiteral("/var/spool/locks"),
          QStringLiteral("/var/spool/uucp"),
          QStringLiteral("/tmp"),
          QStringLiteral("/var/tmp"),
          QStringLiteral("/var/lock/lockdev"),
          QStringLiteral("/run/lock"),
          QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
}

QString SerialLockFileName(const QString& port) {
  QString name = SystemLocation(port);
  // Must come before the slashes are replaced, or the prefix would no longer match.
  if (name.startsWith(QLatin1String("/dev/"))) name.remove(0, 5);
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return QStringLiteral("LCK..") + name;
}

QString SerialLockFilePath(const QString& port, const QStringList& dirs) {
  const QString fileName = SerialLockFileName(port);
  for (const QString& dir : dirs) {
    const QString path = dir + QLatin1Char('/') + fileName;
    const QFileInfo info(dir);
    // The order of `dirs` decides: the first writable folder ends the search even when the file is
    // absent there, so the returned path need not exist.
    if (info.isReadable() && (QFile::exists(path) || info.isWritable())) return path;
  }
  return QString();
}

std::optional<LockHolder> ParseLockFile(const QByteArray& contents) {
  const QList<QByteArray> lines = contents.split('\n');
  // Some tools put their name after the PID on the first line ("  1234 minicom root").
  const QList<QByteArray> first = lines.value(0).simplified().split(' ');
  bool ok = false;
  LockHolder holder;
  holder.pid = first.value(0).toLongLong(&ok);
  if (ok) {
    // kill() takes 0 and negative numbers for process groups, so they must not reach ProcessAlive.
    if (holder.pid <= 0) return std::nullopt;
    holder.program = QString::fromUtf8(first.size() > 1 ? first.value(1) : lines.value(1).trimmed());
    // With more words on the first line the later lines are not in Qt's layout, so no host is
    // taken from them.
    if (first.size() == 1) holder.host = QString::fromUtf8(lines.value(2).trimmed());
    return holder;
  }
  // Tried only after the text reading failed, since the four characters "1234" are a PID in text.
  // The bytes are in this machine's order: D2 04 00 00 is 1234 on a little-endian one.
  if (contents.size() == int(sizeof(qint32))) {
    qint32 pid = 0;
    std::memcpy(&pid, contents.constData(), sizeof pid);
    if (pid > 0) return LockHolder{pid, QString(), QString()};
  }
  return std::nullopt;
}

std::optional<LockHolder> LiveLockHolder(const QString& port, const QStringList& dirs) {
  const QString path = SerialLockFilePath(port, dirs);
  if (path.isEmpty()) return std::nullopt;
  QFile file(path);
  // An unreadable file also ends here, so an empty result means that no holder could be named, not
  // that the port is free.
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  std::optional<LockHolder> holder = ParseLockFile(file.read(4096));
  if (!holder) return std::nullopt;
  // A PID means something only on its own machine; a lock without a host counts as local.
  const bool here = holder->host.isEmpty() || holder->host == QSysInfo::machineHostName();
  if (!here) return holder;  // nobody here can tell whether it still runs
  if (!ProcessAlive(holder->pid)) return std::nullopt;  // stale: its holder has ended
  if (holder->program.isEmpty()) {
    holder->program = ProcessProgram(holder->pid);
  } else {
    // The PID came to another program since: the lock is stale. (Names
    // taken from the process table are cut at 15 characters.)
    const QString running = ExecutableName(holder->pid);
    // An unknown running name disproves nothing, so the lock stands. The prefix test lets a cut
    // "averylongprogra" match "averylongprogram".
    if (!running.isEmpty() && running != holder->program && !running.startsWith(holder->program))
      return std::nullopt;
  }
  return holder;
}

QString DescribeLockHolder(const LockHolder& holder) {
  // The PID alone is not enough, as a process on another host may have the same number.
  const bool self = holder.pid == QCoreApplication::applicationPid() &&
                    (holder.host.isEmpty() || holder.host == QSysInfo::machineHostName());
  const QString program = self                     ? QStringLiteral("本程序")
                          : holder.program.isEmpty() ? QStringLiteral("程序")
                                                     : holder.program;
  if (!self && !holder.host.isEmpty() && holder.host != QSysInfo::machineHostName())
    return QStringLiteral("%1（进程号 %2，在主机 %3 上）").arg(program).arg(holder.pid).arg(holder.host);
  return QStringLiteral("%1（进程号 %2）").arg(program).arg(holder.pid);
}

}  // namespace pw
