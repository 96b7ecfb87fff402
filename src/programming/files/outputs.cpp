/*
 * Turns a list of output paths into the message for the first one that cannot be used, or an empty
 * string. CheckOutputs compares each path with the inputs and the earlier outputs through
 * SameFile, then asks Unwritable about the file and its folder. It only queries the file system
 * and creates nothing.
 */
#include "programming/files/outputs.h"

#include <QDir>
#include <QFileInfo>

namespace pw::programming {
namespace {

// canonicalFilePath resolves links but is empty for a missing file, so two missing files would
// look equal by it. Unless both exist, the cleaned absolute paths are compared instead.
bool SameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a), fb(b);
  if (!fa.exists() || !fb.exists()) return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
  return fa.canonicalFilePath() == fb.canonicalFilePath();
}

QString Unwritable(const OutputFile& out) {
  const QFileInfo info(out.path);
  if (info.exists()) {
    if (info.isDir()) return QStringLiteral("无法写入%1 %2：这是一个目录").arg(out.what, out.path);
    if (!info.isWritable()) return QStringLiteral("无法写入%1 %2：没有写权限").arg(out.what, out.path);
    if (!info.isFile()) return QString();  // written in place
  }
  // A regular file is replaced by a new one beside it: the folder must take it.
  const QFileInfo dir(info.absolutePath());
  if (!dir.exists() || !dir.isDir()) return QStringLiteral("无法写入%1 %2：目录 %3 不存在").arg(out.what, out.path, dir.filePath());
  if (!dir.isWritable()) return QStringLiteral("无法写入%1 %2：目录 %3 没有写权限").arg(out.what, out.path, dir.filePath());
  return QString();
}

}  // namespace

bool IsSpecialFile(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && !info.isFile() && !info.isDir();
}

QString CheckOutputs(const QList<OutputFile>& outputs, const QStringList& inputs) {
  for (int i = 0; i < outputs.size(); ++i) {
    const OutputFile& out = outputs[i];
    if (out.path.isEmpty()) continue;
    for (const QString& input : inputs)
      if (!input.isEmpty() && SameFile(out.path, input))
        return QStringLiteral("%1 %2 就是要读取的文件 %3：写入会毁掉它，请换一个文件名").arg(out.what, out.path, input);
    // Looking back only at earlier outputs is enough: each pair comes up once, at its later
    // member.
    for (int j = 0; j < i; ++j)
      if (!outputs[j].path.isEmpty() && SameFile(out.path, outputs[j].path))
        return QStringLiteral("%1与%2是同一个文件 %3，请换一个文件名").arg(outputs[j].what, out.what, out.path);
    const QString error = Unwritable(out);
    if (!error.isEmpty()) return error;
  }
  return QString();
}

}  // namespace pw::programming
