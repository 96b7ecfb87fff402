#include "pages/company/company_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "link/cp936.h"

namespace pw::company {

QString CompanyFilePath(const QString& programDir) {
  return QDir(programDir).filePath(QStringLiteral("image/1.txt"));
}

QString SaveCompanyName(const QString& programDir, const QString& name) {
  if (name.isEmpty()) return kNeedsName;
  const auto bytes = cp936::encode(name);
  if (!bytes) return QStringLiteral("公司名称含有无法保存的字符,请修改后再试!");

  const QString path = CompanyFilePath(programDir);
  const QString shown = QDir::toNativeSeparators(path);
  if (!QFileInfo(path).absoluteDir().exists())
    return QStringLiteral("无法创建文件 %1 :文件夹 image 不存在!").arg(shown);

  // Written beside the old content and swapped in whole, so a failed save
  // leaves the previous name as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(*bytes + "\r\n") != bytes->size() + 2 ||
      !file.commit())
    return QStringLiteral("无法创建文件 %1 :没有写入权限或磁盘已满!").arg(shown);
  return QString();
}

}  // namespace pw::company
