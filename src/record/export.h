#pragma once
// The record's entries as others read them: CSV for spreadsheets (the
// history window's export and `history --csv`) and JSON for scripts. Pure.
// Passwords appear only when the entries carry them (a query that asked).

#include <QByteArray>
#include <QList>

#include "record/record.h"

namespace pw::record {

// UTF-8 with a byte order mark, CRLF lines, a header; values as
// "key=value; ..." in one column. A cell a spreadsheet would take for a
// formula is prefixed with an apostrophe.
QByteArray EntriesCsv(const QList<Entry>& entries);

// An array of objects, one per entry, indented.
QByteArray EntriesJson(const QList<Entry>& entries);

// One line per entry for a terminal.
QString EntryLine(const Entry& entry);

}  // namespace pw::record
