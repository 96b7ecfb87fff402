#include "programming/files/files.h"

#include <QFile>
#include <QSaveFile>

#include "link/system_error.h"
#include "programming/files/outputs.h"

namespace pw::programming {
namespace {

// A device or a FIFO is the user's own: written into as it is, never
// replaced by a regular file, its mode untouched.
bool WriteInPlace(const QString& path, const QByteArray& content, QString* error) {
  QFile file(path);
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  ok = ok && file.write(content) == content.size();
  if (!ok) *error = QStringLiteral("无法写入文件 %1：%2").arg(path, DescribeSystemError(file.error(), file.errorString()));
  return ok;
}

}  // namespace

bool SaveFile(const QString& path, const QByteArray& content, QString* error) {
  if (IsSpecialFile(path)) return WriteInPlace(path, content, error);
  QSaveFile file(path);
  bool ok = file.open(QIODevice::WriteOnly);
  // Restricted before the first byte is written; the rename keeps the rights.
  ok = ok && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  ok = ok && file.write(content) == content.size();
  ok = ok && file.commit();
  if (!ok) {
    *error = QStringLiteral("无法写入文件 %1：%2").arg(path, DescribeSystemError(file.error(), file.errorString()));
    file.cancelWriting();
  }
  return ok;
}

bool LoadFile(const QString& path, const QString& what, QByteArray* content, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("无法读取%1 %2：%3").arg(what, path, DescribeSystemError(file.error(), file.errorString()));
    return false;
  }
  *content = file.readAll();
  return true;
}

}  // namespace pw::programming
