/*
 * Examines one record location and returns its findings in the order the checks run: for SQLite a
 * missing file and access by others, then for both engines a trial opening, then the size of
 * SQLite's write-ahead log. A failed check does not stop the later ones; only a missing SQLite
 * file ends the run early.
 */
#include "record/health.h"

#include <QFileInfo>

#include "record/record_file.h"

namespace pw::record {
namespace {

QString Megabytes(qint64 bytes) { return QString::number(double(bytes) / (1024 * 1024), 'f', 1); }

}  // namespace

QList<HealthFinding> CheckRecordHealth(const Location& where, int timeoutSeconds) {
  QList<HealthFinding> out;
  const bool sqlite = where.engine == Location::Engine::SQLite;
  // exists() follows links, so a link with a missing target also counts as absent; the isSymLink
  // test sends it on to the opening below.
  if (sqlite && !QFileInfo::exists(where.path) && !QFileInfo(where.path).isSymLink()) {
    out.append({false, QStringLiteral("编程记录 %1 还不存在，第一次写码时创建").arg(where.path), QString()});
    return out;
  }
  if (sqlite) {
    QStringList open;
    // The log and shared-memory files are checked too, as record content can sit in the log before
    // it reaches the main file.
    for (const QString& file : {where.path, WriteAheadLogPath(where.path), SharedMemoryPath(where.path)})
      if (OpenToOthers(file)) open << file;
    if (!open.isEmpty())
      out.append({true, QStringLiteral("编程记录 %1 保存着密码，但其他用户也能读取").arg(where.path),
                  CloseToOthersCommand(open)});
  }

  OpenOptions options;
  options.timeoutSeconds = timeoutSeconds;
  options.readOnly = true;
  auto opened = OpenStore(where, options);
  if (auto* e = std::get_if<StoreError>(&opened)) {
    switch (e->kind) {
      case StoreError::Kind::Unavailable:
        out.append({false, e->message, QString()});
        break;
      case StoreError::Kind::NewerSchema:
        out.append({true, e->message, QStringLiteral("把本机的 pocwriter 升级到与其他工位相同的版本")});
        break;
      default:
        out.append({true, e->message, QString()});
    }
  } else {
    out.append({false, QStringLiteral("编程记录 %1 可以打开").arg(where.describe()), QString()});
  }

  if (sqlite) {
    // size() is 0 for a missing log, which adds no finding. Exactly 64 MiB is still only a note.
    const qint64 log = QFileInfo(WriteAheadLogPath(where.path)).size();
    if (log > kLargeLogBytes)
      out.append({true,
                  QStringLiteral("编程记录的日志文件 %1 已有 %2 MB，没有并入记录")
                      .arg(WriteAheadLogPath(where.path), Megabytes(log)),
                  QStringLiteral("退出所有使用这份记录的 pocwriter 程序（最后一个退出时会把日志并入记录），"
                                 "然后再运行一次本检查")});
    else if (log > 0)
      out.append({false, QStringLiteral("编程记录的日志文件有 %1 MB").arg(Megabytes(log)), QString()});
  }
  return out;
}

}  // namespace pw::record
