// Windows keeps a file's access in its ACL, which Qt's permission calls show
// and set only in part; a file in the user's profile is the user's alone.
// What can be said here: no link, and the owner's bits.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "record/record_file.h"

namespace pw::record {
namespace {

StoreError Refused(const QString& text) { return {StoreError::Kind::CannotOpen, text}; }

}  // namespace

Done PrepareRecordFile(const QString& path, bool readOnly) {
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
    if (readOnly) return Refused(QStringLiteral("编程记录 %1 不存在").arg(path));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return Refused(QStringLiteral("无法创建编程记录所在的文件夹 %1").arg(folder));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
        !QFileInfo::exists(path))
      return Refused(QStringLiteral("无法创建编程记录 %1（%2）").arg(path, file.errorString()));
  }
  for (const QString& file : {path, WriteAheadLogPath(path), SharedMemoryPath(path)}) {
    const QFileInfo info(file);
    if (info.isSymLink())
      return Refused(QStringLiteral("编程记录 %1 是一个链接，本程序不使用它：请直接指定它所指向的文件").arg(file));
    if (info.exists() && !readOnly) QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  return std::nullopt;
}

}  // namespace pw::record
