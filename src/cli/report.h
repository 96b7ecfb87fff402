#pragma once
// The report a batch leaves behind: one line per plan row with the port it ran
// on, the result word (as in the exit codes), the window's message and the
// time it ended. UTF-8 with a byte order mark, so that spreadsheets show the
// Chinese messages.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "cli/exit_codes.h"

namespace pw::cli {

struct RowResult {
  int row = 0;
  QString port;
  ExitCode code = kExitOk;
  QString message;
  QDateTime finished;  // invalid for a row that was never run
};

QByteArray ReportCsv(const QList<RowResult>& results);

// Where the report goes when --report is not given: next to the plan.
QString DefaultReportPath(const QString& planPath);

}  // namespace pw::cli
