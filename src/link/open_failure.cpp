#include "link/open_failure.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

QString DescribeOpenFailure(OpenFailure cause, const QString& device, const QString& detail) {
  switch (cause) {
    case OpenFailure::AlreadyOpen:
      return QStringLiteral("串口 %1 已经打开").arg(device);
    case OpenFailure::Missing:
      return QStringLiteral("串口 %1 不存在").arg(device);
    case OpenFailure::InUse:
      return QStringLiteral("串口 %1 已被其他程序占用（%2）").arg(device, detail);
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
      return QStringLiteral("%1 不是串口（%2）").arg(device, detail);
    case OpenFailure::Other:
      break;
  }
  return QStringLiteral("无法打开串口 %1：%2").arg(device, detail);
}

}  // namespace pw
