/*
 * Renders a batch's results as CSV text, in the order given, and derives a default report path
 * from the plan's path. Nothing here writes to disk.
 */
#include "cli/report.h"

#include <QDir>
#include <QFileInfo>

#include "cli/csv.h"

namespace pw::cli {

QByteArray ReportCsv(const QList<RowResult>& results) {
  QString text = CsvLine({QStringLiteral("row"), QStringLiteral("port"), QStringLiteral("result"),
                          QStringLiteral("message"), QStringLiteral("time")});
  // The finish time decides whether a row counts as run, not its code: an unrun row may still
  // carry the default kExitOk, which would otherwise read as a success.
  for (const RowResult& r : results)
    text += CsvLine({QString::number(r.row), r.port,
                     r.finished.isValid() ? ResultWord(r.code) : QStringLiteral("not-run"), r.message,
                     r.finished.isValid() ? r.finished.toString(Qt::ISODate) : QString()});
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString DefaultReportPath(const QString& planPath) {
  const QFileInfo plan(planPath);
  // Just the last suffix is dropped, so orders.2.csv gives orders.2-report.csv in the same folder.
  return plan.dir().filePath(plan.completeBaseName() + QStringLiteral("-report.csv"));
}

}  // namespace pw::cli
