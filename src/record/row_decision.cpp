#include "record/row_decision.h"

#include "record/process_running.h"

#include <QDateTime>

namespace pw::record {

bool RowWriterRunning(const RowClaim& claim, const RowTaker& us) {
  if (claim.station == us.station) return claim.pid == us.pid || ProcessRunning(claim.pid);
  // Another machine's process cannot be asked about. A write takes well
  // under a minute, retries included: one that has been "writing" for far
  // longer was cut off there (and stations' clocks may differ by minutes).
  return !claim.time.isValid() || claim.time.secsTo(QDateTime::currentDateTimeUtc()) < kAbandonedWriteSeconds;
}

const RowClaim* RowOfRadio(const QList<RowClaim>& rows, const QString& heldAccount, const QString& label) {
  for (const RowClaim& c : rows) {
    if (!c.account.isEmpty() ? c.account == heldAccount : (!label.isEmpty() && c.label == label)) return &c;
  }
  return nullptr;
}

RadioStep DecideRadio(const RowClaim* claim, bool writerRunning) {
  if (!claim) return RadioStep::FreeRow;
  switch (claim->hold) {
    case RowHold::Verified: return RadioStep::Done;
    case RowHold::Writing: return writerRunning ? RadioStep::BeingWritten : RadioStep::Resume;
    case RowHold::Pending:
    case RowHold::Partial: return RadioStep::Resume;
  }
  return RadioStep::BeingWritten;
}

}  // namespace pw::record
