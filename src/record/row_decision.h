#pragma once
// Which row of an order a radio found belongs to, from the rows the record
// says stations hold. Pure but for asking whether a process runs.
//
// A radio is known by what it holds: the account of a row (or, for a row
// with no account, the label scanned for it), never by the cable it is on.
// A row verified is done; a row whose writer is still at it is that
// writer's; a row pending (a write went out unverified), written in part, or
// left mid-write by a process that is gone, goes back to the radio that
// holds it, and only to it: any other radio gets a free row.

#include <QList>
#include <QString>

#include "record/record.h"

namespace pw::record {

// This station's process, as row claims name their holders.
struct RowTaker {
  QString station;
  qint64 pid = 0;
};

// Whether the claim's writer is at it still: this process, or one of this
// station that runs; a process of another station (which cannot be asked
// from here) counts as running until its claim is kAbandonedWriteSeconds old.
inline constexpr int kAbandonedWriteSeconds = 30 * 60;
bool RowWriterRunning(const RowClaim& claim, const RowTaker& us);

// The row claim of the radio holding `heldAccount` and labelled `label`
// (either may be empty); null when it holds none of the order's rows.
const RowClaim* RowOfRadio(const QList<RowClaim>& rows, const QString& heldAccount, const QString& label);

enum class RadioStep {
  FreeRow,       // the radio holds no row of the order: it gets a free one
  Done,          // it holds its row, verified
  BeingWritten,  // its row is being written (another port, another station)
  Resume,        // its row is held or written in part: the rest goes to it
};

// `claim`: RowOfRadio's answer; `writerRunning`: RowWriterRunning of it.
RadioStep DecideRadio(const RowClaim* claim, bool writerRunning);

}  // namespace pw::record
