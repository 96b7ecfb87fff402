/*
 * Saves and loads whole files, returning false with a message that names the path on failure.
 */
#include "cli/files.h"

#include <QFile>
#include <QSaveFile>

namespace pw::cli {

bool SaveFile(const QString& path, const QByteArray& content, Access access, QString* error) {
  QSaveFile file(path);
  bool ok = file.open(QIODevice::WriteOnly);
  // Restricted before the first byte is written; the rename keeps the rights.
  if (ok && access == Access::OwnerOnly)
    ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // A short write counts as a failure, and once `ok` is false the later steps are skipped.
  ok = ok && file.write(content) == content.size();
  // Replaces the target only now, so an earlier failure leaves an existing file untouched.
  ok = ok && file.commit();
  if (!ok) {
    *error = QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString());
    file.cancelWriting();
  }
  return ok;
}

bool LoadFile(const QString& path, const QString& what, QByteArray* content, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("无法读取%1 %2：%3").arg(what, path, file.errorString());
    return false;
  }
  *content = file.readAll();
  return true;
}

}  // namespace pw::cli
