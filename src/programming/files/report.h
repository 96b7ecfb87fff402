#pragma once
// The report a batch leaves behind: one line per plan row with the port it ran
// on, the result word (as in the exit codes, for scripts) and the same in
// Chinese (结果, for the dealer), the window's message, the time
// it ended and what the radio got (every field but the passwords), so that
// the radio holding an account is found without the plan. UTF-8 with a byte
// order mark, so that spreadsheets show the Chinese messages.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

#include "programming/exit_codes.h"
#include "programming/files/profile.h"

namespace pw::programming {

struct RowResult {
  int row = 0;
  QString port;
  ExitCode code = kExitOk;
  QString message;
  QDateTime finished;  // invalid for a row that was never run
  Profile values;      // what the radio got, or was to get
};

QByteArray ReportCsv(const QList<RowResult>& results);

// Where the report goes when --report is not given: next to the plan.
QString DefaultReportPath(const QString& planPath);

// The report while the batch runs: each row's line is appended as the row
// ends, and at the end the whole report, in plan order, replaces it at once.
// Each row costs one line, so a long plan costs in proportion to its rows.
// A device or FIFO gets the whole report once, at the end.
class ReportFile {
 public:
  // Creates (or empties) the report, readable by its owner only, with its
  // header. False with a message when it cannot.
  bool open(const QString& path, QString* error);
  void rowEnded(const RowResult& result);
  bool finish(const QList<RowResult>& results, QString* error);

 private:
  QString path_;
  QFile streamed_;
  QString error_;
};

}  // namespace pw::programming
