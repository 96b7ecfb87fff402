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
  QList<Field> out;
  for (const Field& f : Fields())
    if (!f.secret()) out.append(f);
  return out;
}

QString HeaderLine() {
  QStringList names{QStringLiteral("row"), QStringLiteral("port"), QStringLiteral("result"),
                    QStringLiteral("message"), QStringLiteral("time")};
  for (const Field& f : ValueColumns()) names.append(f.option);
  return CsvLine(names);
}

QString RowLine(const RowResult& r) {
  // A row a stop kept from beginning says so; one the operator ended the batch before, only that it did not run.
  const bool ended = r.finished.isValid() || r.code == kExitInterrupted;
  QStringList cells{QString::number(r.row), r.port, ended ? ResultWord(r.code) : QStringLiteral("not-run"), r.message,
                    r.finished.isValid() ? r.finished.toString(Qt::ISODate) : QString()};
  for (const Field& f : ValueColumns()) cells.append(r.values.pages.value(f.page).value(f.key));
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
  return plan.dir().filePath(plan.completeBaseName() + QStringLiteral("-report.csv"));
}

bool ReportFile::open(const QString& path, QString* error) {
  path_ = path;
  if (IsSpecialFile(path)) return true;
  constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  streamed_.setFileName(path);
  const QByteArray header = kBom + HeaderLine().toUtf8();
  const bool ok = (!streamed_.exists() || streamed_.setPermissions(kOwnerOnly)) &&
                  streamed_.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnly) &&
                  streamed_.write(header) == header.size() && streamed_.flush();
  if (!ok)
    *error = QStringLiteral("无法写入报告文件 %1：%2").arg(path, DescribeSystemError(streamed_.error(), streamed_.errorString()));
  return ok;
}

void ReportFile::rowEnded(const RowResult& result) {
  if (!streamed_.isOpen() || !error_.isEmpty()) return;
  const QByteArray line = RowLine(result).toUtf8();
  if (streamed_.write(line) != line.size() || !streamed_.flush())
    error_ = QStringLiteral("无法写入报告文件 %1：%2").arg(path_, DescribeSystemError(streamed_.error(), streamed_.errorString()));
}

bool ReportFile::finish(const QList<RowResult>& results, QString* error) {
  streamed_.close();
  if (!SaveFile(path_, ReportCsv(results), error)) return false;
  return true;
}

}  // namespace pw::programming
