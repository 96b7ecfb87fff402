#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "record/record_file.h"

namespace pw::record {
namespace {

StoreError Refused(const QString& text) { return {StoreError::Kind::CannotOpen, text}; }
QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// One existing file of the record: ours, a plain file, and closed to others.
Done Check(const QString& path, bool readOnly) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;  // -wal and -shm come and go
    return Refused(QStringLiteral("无法打开编程记录 %1（%2）").arg(path, Reason(errno)));
  }
  if (S_ISLNK(st.st_mode))
    return Refused(QStringLiteral("编程记录 %1 是一个符号链接，本程序不使用它：请直接指定它所指向的文件").arg(path));
  if (!S_ISREG(st.st_mode)) return Refused(QStringLiteral("编程记录 %1 不是普通文件").arg(path));
  // The effective user decides, so root is refused another user's record too.
  if (st.st_uid != ::geteuid())
    return Refused(QStringLiteral("编程记录 %1 属于另一个用户（用户号 %2）：它保存着密码，本程序只使用"
                                  "当前用户自己的记录文件")
                       .arg(path)
                       .arg(st.st_uid));
  // 0640 & 077 leaves 040, so that file goes on to be closed; a read-only look stops here, after
  // the link, type and owner checks.
  if ((st.st_mode & 077) == 0 || readOnly) return std::nullopt;
  // Changed through a descriptor of the file just looked at, never a name
  // that could meanwhile have become a link.
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat opened {};
  // An inode number is unique only within its device, so both must match.
  const bool same = fd >= 0 && ::fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev;
  // The mask only takes bits away: 0644 becomes 0600, 0444 becomes 0400.
  const bool changed = same && ::fchmod(fd, st.st_mode & 0600) == 0;
  // Saved now because close may overwrite errno.
  const int error = errno;
  if (fd >= 0) ::close(fd);
  if (!changed)
    return Refused(QStringLiteral("编程记录 %1 其他用户也能读取，且无法改为仅本人可读（%2）：请运行 chmod 600 \"%1\"")
                       .arg(path, same ? Reason(error) : QStringLiteral("文件在检查时被替换")));
  return std::nullopt;
}

// The record's folder, as its file: its owner's alone (the names and sizes
// of the files in it are nobody else's, and nobody else may put one there).
// Made so when this program makes it; found open to others, it is closed to
// them when it is pocwriter's own folder in the user's data folder. A folder
// the user chose elsewhere for the file is the user's to share.
Done CloseFolder(const QString& folder, bool made) {
  const QByteArray name = QFile::encodeName(folder);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return std::nullopt;
  if ((st.st_mode & 077) == 0) return std::nullopt;
  const QFileInfo own(QFileInfo(DefaultRecordPath()).absolutePath());
  if (!made && !(own.exists() && own.canonicalFilePath() == QFileInfo(folder).canonicalFilePath())) return std::nullopt;
  if (::chmod(name.constData(), st.st_mode & 0700) != 0)
    return Refused(QStringLiteral("编程记录所在的文件夹 %1 其他用户也能进入，且无法改为仅本人可用（%2）：请运行 chmod 700 \"%1\"")
                       .arg(folder, Reason(errno)));
  return std::nullopt;
}

}  // namespace

bool SyncToDisk(const QString& file, QString* why) {
  const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (!synced) *why = Reason(errno);
  if (fd >= 0) ::close(fd);
  return synced;
}

bool OpenToOthers(const QString& file) {
  const QFileInfo info(file);
  // Only read bits count here: 0620 gives false, though Check would close it.
  return info.exists() && (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

QString CloseToOthersCommand(const QStringList& files) {
  QStringList quoted;
  for (const QString& f : files) quoted << QStringLiteral("\"%1\"").arg(f);
  return QStringLiteral("chmod 600 %1").arg(quoted.join(QLatin1Char(' ')));
}

Done PrepareRecordFile(const QString& path, bool readOnly) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0) {
    if (errno != ENOENT) return Refused(QStringLiteral("无法打开编程记录 %1（%2）").arg(path, Reason(errno)));
    if (readOnly) return Refused(QStringLiteral("编程记录 %1 不存在").arg(path));
    const QString folder = QFileInfo(path).absolutePath();
    const bool made = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
      return Refused(QStringLiteral("无法创建编程记录所在的文件夹 %1").arg(folder));
    if (auto e = CloseFolder(folder, made)) return e;
    // Readable by its owner only before SQLite writes a byte of it.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
    } else if (errno != EEXIST) {  // made by another station at the same moment: checked below
      return Refused(QStringLiteral("无法创建编程记录 %1（%2）").arg(path, Reason(errno)));
    }
  }
  for (const QString& file : {path, WriteAheadLogPath(path), SharedMemoryPath(path)})
    if (auto e = Check(file, readOnly)) return e;
  if (!readOnly)
    if (auto e = CloseFolder(QFileInfo(path).absolutePath(), false)) return e;
  return std::nullopt;
}

}  // namespace pw::record
