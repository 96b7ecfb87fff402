#pragma once
// The record as `doctor` sees it: whether it opens, whether others can read
// its passwords, whether a newer program wrote it, how large its log grew.
// Only looks: nothing is created, upgraded or tightened.

#include <QList>
#include <QString>

#include "record/record.h"

namespace pw::record {

struct HealthFinding {
  bool problem = false;
  QString text;
  QString fix;  // the command or step that fixes it, when there is one
};

// A -wal file larger than this means the log is not being emptied into the record.
inline constexpr qint64 kLargeLogBytes = 64 * 1024 * 1024;

QList<HealthFinding> CheckRecordHealth(const Location& where, int timeoutSeconds);

}  // namespace pw::record
