/*
 * Turns a batch's row results into CSV text and keeps that text on disk while the batch runs. One
 * header builder and one row builder serve both the streamed file and the final report, so the two
 * agree column for column. open() comes first, since it stores the path finish() writes to;
 * rowEnded() adds a line per ended row; finish() closes the stream and then writes the whole
 * report from the results it is given.
 */
#include "programming/files/report.h"

#include <QDir>
#include <QFileInfo>

#include "link/system_error.h"
#include "programming/files/csv.h"
#include "programming/files/files.h"
#include "programming/files/outputs.h"

namespace pw::programming {
namespace {

// Every field but the secrets, in the table's order.
QList<Field> ValueColumns() {
  // The header and the rows both walk this list, so a new field appears in both at the same place,
  // and a secret dropped here reaches neither.
  QList<Field> out;
  for (const Field& f : Fields())
    if (!f->secret()) out.append(f);
  return out;
}

// The result as the dealer reads it, beside the stable word scripts test.
QString ResultText(ExitCode code, bool ended) {
  if (!ended) return QStringLiteral("未运行");
  switch (code) {
    case kExitOk: return QStringLiteral("成功");
    case kExitRefused: return QStringLiteral("输入被拒绝");
    case kExitPortError: return QStringLiteral("串口错误");
    case kExitLoginFailed: return QStringLiteral("登录失败");
    case kExitWriteFailed: return QStringLiteral("写入失败");
    case kExitReadFailed: return QStringLiteral("读取失败");
    case kExitFileError: return QStringLiteral("文件错误");
    case kExitUnverified: return QStringLiteral("已写入未校验（待确认）");
    case kExitNotRecorded: return QStringLiteral("编程记录错误");
    case kExitInterrupted: return QStringLiteral("已中断");
    default: return QStringLiteral("失败");
  }
}

QString HeaderLine() {
  QStringList names{QStringLiteral("row"),     QStringLiteral("port"),    QStringLiteral("result"),
                    QStringLiteral("结果"), QStringLiteral("message"), QStringLiteral("time")};
  for (const Field& f : ValueColumns()) names.append(f->option);
  return CsvLine(names);
}

QString RowLine(const RowResult& r) {
  // A row a stop kept from beginning says so; one the operator ended the batch before, only that it did not run.
  const bool ended = r.finished.isValid() || r.code == kExitInterrupted;
  QStringList cells{QString::number(r.row),
                    r.port,
                    ended ? ResultWord(r.code) : QStringLiteral("not-run"),
                    ResultText(r.code, ended),
                    r.message,
                    r.finished.isValid() ? r.finished.toString(Qt::ISODate) : QString()};
  // A page or key the row does not hold gives an empty cell, which keeps the later columns under
  // their headings.
  for (const Field& f : ValueColumns()) cells.append(r.values.pages.value(f.page).value(f->key));
  return CsvLine(cells);
}

const QByteArray kBom("\xEF\xBB\xBF");

}  // namespace

QByteArray ReportCsv(const QList<RowResult>& results) {
  QString text = HeaderLine();
  for (const RowResult& r : results) text += RowLine(r);
  return kBom + text.toUtf8();
}

QString DefaultReportPath(const QString& planPath) {
  const QFileInfo plan(planPath);
  // Only the last suffix is dropped: "orders.2.csv" gives "orders.2-report.csv".
  return plan.dir().filePath(plan.completeBaseName() + QStringLiteral("-report.csv"));
}

bool ReportFile::open(const QString& path, QString* error) {
  path_ = path;
  // streamed_ stays closed for a special file, so rowEnded() returns at once and finish() does the
  // only write.
  if (IsSpecialFile(path)) return true;
  constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  streamed_.setFileName(path);
  const QByteArray header = kBom + HeaderLine().toUtf8();
  // An existing file is narrowed to its owner before it is opened, because the rights passed to
  // open() take effect only when it creates the file.
  const bool ok = (!streamed_.exists() || streamed_.setPermissions(kOwnerOnly)) &&
                  streamed_.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnly) &&
                  streamed_.write(header) == header.size() && streamed_.flush();
  if (!ok)
    *error = QStringLiteral("无法写入报告文件 %1：%2").arg(path, DescribeSystemError(streamed_.error(), streamed_.errorString()));
  return ok;
}

void ReportFile::rowEnded(const RowResult& result) {
  // After one failed write no further row is streamed, so error_ keeps the first failure.
  if (!streamed_.isOpen() || !error_.isEmpty()) return;
  const QByteArray line = RowLine(result).toUtf8();
  // Flushed per row, so that the rows already ended are in the file if the program dies later.
  if (streamed_.write(line) != line.size() || !streamed_.flush())
    error_ = QStringLiteral("无法写入报告文件 %1：%2").arg(path_, DescribeSystemError(streamed_.error(), streamed_.errorString()));
}

bool ReportFile::finish(const QList<RowResult>& results, QString* error) {
  streamed_.close();
  if (!SaveFile(path_, ReportCsv(results), error)) return false;
  return true;
}

}  // namespace pw::programming
