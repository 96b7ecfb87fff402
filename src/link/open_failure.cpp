#include "link/open_failure.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QWaitCondition>
#include <algorithm>
#include <vector>

#include "link/port_lock.h"
#include "link/system_error.h"

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

namespace pw {
namespace {

#ifdef Q_OS_UNIX
// Joining the device's group helps only when the group may read and write it
// (crw-rw---- root dialout); for crw------- root root no group would.
bool GroupMayReadWrite(mode_t mode) { return (mode & S_IRGRP) && (mode & S_IWGRP); }

// The group that may open the device (dialout on most Linux systems), or
// empty when no group may.
QString OwningGroup(const QString& device) {
  struct stat st {};
  if (::stat(QFile::encodeName(device).constData(), &st) != 0 || !GroupMayReadWrite(st.st_mode)) return QString();
  if (const group* g = ::getgrgid(st.st_gid)) return QString::fromLocal8Bit(g->gr_name);
  return QString::number(st.st_gid);
}
#endif

}  // namespace

#ifdef Q_OS_LINUX
namespace {

// The terminals that are some process's controlling terminal. The kernel
// tells a terminal's session only to the processes of that session, so the
// processes are asked instead: field 7 of /proc/PID/stat.
std::vector<dev_t> ScanControllingTerminals() {
  std::vector<dev_t> out;
  const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& pid : pids) {
    if (!pid.front().isDigit()) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;  // gone meanwhile
    const QByteArray line = stat.readAll();
    // The command name may hold blanks and parentheses: fields follow the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 5) continue;
    const unsigned long ttyNr = fields[4].toULong();
    if (ttyNr == 0) continue;
    const unsigned ttyMajor = (ttyNr >> 8) & 0xfff;
    const unsigned ttyMinor = (ttyNr & 0xff) | ((ttyNr >> 12) & 0xfff00);
    out.push_back(::makedev(ttyMajor, ttyMinor));
  }
  return out;
}

// Ports opening at the same moment (a batch's start) share one look at
// every process instead of each making its own: a caller takes the answer
// of a look begun after it asked, which is as fresh as its own would be.
std::vector<dev_t> ControllingTerminals() {
  static QMutex mutex;
  static QWaitCondition lookedAt;
  static quint64 begun = 0, ended = 0;
  static bool looking = false;
  static std::vector<dev_t> found;
  QMutexLocker lock(&mutex);
  const quint64 wanted = begun + 1;
  while (ended < wanted) {
    if (looking) {
      lookedAt.wait(&mutex);
      continue;
    }
    looking = true;
    const quint64 mine = ++begun;
    lock.unlock();
    std::vector<dev_t> terminals = ScanControllingTerminals();
    lock.relock();
    found = std::move(terminals);
    ended = mine;
    looking = false;
    lookedAt.wakeAll();
  }
  return found;
}

}  // namespace

bool AnyProcessControlledBy(dev_t terminal) {
  const std::vector<dev_t> terminals = ControllingTerminals();
  return std::find(terminals.begin(), terminals.end(), terminal) != terminals.end();
}
#endif

#ifdef Q_OS_UNIX
namespace {

// Our own terminal under any name: /dev/tty, and the terminal we were started on.
bool OwnTerminal(dev_t terminal) {
#ifdef Q_OS_LINUX
  if (terminal == ::makedev(5, 0)) return true;  // /dev/tty: whoever opens it gets their own
#endif
  struct stat st {};
  if (::stat("/dev/tty", &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == terminal) return true;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::isatty(fd) && ::fstat(fd, &st) == 0 && st.st_rdev == terminal) return true;
  }
  return false;
}

}  // namespace
#endif

bool IsSessionTerminal(const QString& device) {
#ifdef Q_OS_UNIX
  struct stat st {};
  if (::stat(QFile::encodeName(device).constData(), &st) != 0) return false;  // the open reports why
  if (!S_ISCHR(st.st_mode)) return false;
  if (OwnTerminal(st.st_rdev)) return true;
#ifdef Q_OS_LINUX
  // Every process's controlling terminal, ours among them.
  return AnyProcessControlledBy(st.st_rdev);
#else
  return false;
#endif
#else
  Q_UNUSED(device);
  return false;  // Windows has no controlling terminals behind COM names
#endif
}

bool NameTooLong(const QByteArray& path, const QByteArray& lockName, qsizetype pathMax, qsizetype nameMax) {
  if (path.size() >= pathMax) return true;
  for (const QByteArray& part : path.split('/')) {
    if (part.size() > nameMax) return true;
  }
  return lockName.size() > nameMax;
}

bool PortNameTooLong(const QString& device) {
#ifdef Q_OS_UNIX
  const QByteArray path = QFile::encodeName(device);
  // Qt's serial port makes its lock file before it opens the device; a name
  // too long for that fails as a "permission error" otherwise.
  if (NameTooLong(path, QFile::encodeName(SerialLockFileName(device)), PATH_MAX, NAME_MAX)) return true;
  // A link on the way may still make the path too long.
  struct stat st {};
  return ::stat(path.constData(), &st) != 0 && errno == ENAMETOOLONG;
#else
  // COM names are short; a path past MAX_PATH is none of them.
  return NameTooLong(device.toUtf8(), QByteArray(), 260, 255);
#endif
}

#ifndef Q_OS_WIN
OpenFailure ClassifyOpenFailure(const QString& device, QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
      return OpenFailure::Missing;
    case QSerialPort::UnsupportedOperationError:
      // The device opened but refused the terminal settings: not a serial port.
      return OpenFailure::NotSerialPort;
    case QSerialPort::PermissionError:
#ifdef Q_OS_UNIX
      // QSerialPort reports its lock file, TIOCEXCL and EACCES alike; only the
      // last one is the user's rights.
      if (::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0 && errno == EACCES)
        return OpenFailure::PermissionDenied;
#endif
      return OpenFailure::InUse;
    default:
      break;
  }
#ifdef Q_OS_UNIX
  const QFileInfo info(device);
  if (!info.exists()) return OpenFailure::Missing;
  struct stat st {};
  if (::stat(QFile::encodeName(device).constData(), &st) == 0 && !S_ISCHR(st.st_mode))
    return OpenFailure::NotSerialPort;
#else
  Q_UNUSED(device);
#endif
  return OpenFailure::Other;
}

QString DescribeOpenFailure(OpenFailure cause, const QString& device, QSerialPort::SerialPortError error,
                            const QString& detail) {
  return DescribeOpenFailure(cause, device,
                             error == QSerialPort::NoError ? detail : DescribeSystemError(error, detail));
}
#endif  // !Q_OS_WIN

QString DescribeOpenFailure(OpenFailure cause, const QString& device, const QString& why) {
  switch (cause) {
    case OpenFailure::AlreadyOpen:
      return QStringLiteral("串口 %1 已经打开").arg(device);
    case OpenFailure::Missing:
      return QStringLiteral("串口 %1 不存在").arg(device);
    case OpenFailure::InUse:
      return QStringLiteral("串口 %1 已被其他程序占用：%2").arg(device, why);
    case OpenFailure::PermissionDenied: {
#ifdef Q_OS_UNIX
      const QString group = OwningGroup(device);
      if (!group.isEmpty())
        return QStringLiteral("没有权限打开串口 %1：设备属于用户组 %2，请把当前用户加入该组后重新登录")
            .arg(device, group);
      return QStringLiteral("没有权限打开串口 %1：设备只允许其所有者读写，加入任何用户组都没有用；"
                            "请让管理员修改设备权限（如用 udev 规则把它交给 dialout 组并设为 0660）")
          .arg(device);
#else
      return QStringLiteral("没有权限打开串口 %1").arg(device);
#endif
    }
    case OpenFailure::NotSerialPort:
      return QStringLiteral("%1 不是串口：%2").arg(device, why);
    case OpenFailure::NameTooLong: {
      // The whole name would bury the message: its beginning and its length say which.
      constexpr int kShown = 32;
      const QString shown = device.size() > kShown ? device.left(kShown) + QStringLiteral("…") : device;
      return QStringLiteral("串口名 %1 太长（%2 个字节），系统无法使用这样长的名字")
          .arg(shown)
          .arg(QFile::encodeName(device).size());
    }
    case OpenFailure::SessionTerminal:
      return QStringLiteral("%1 是一个会话的终端（用户自己的终端或某个命令行窗口），不是对讲机的串口；没有发送任何数据")
          .arg(device);
    case OpenFailure::Other:
      break;
  }
  return QStringLiteral("无法打开串口 %1：%2").arg(device, why);
}

}  // namespace pw
