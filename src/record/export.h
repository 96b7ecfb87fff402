#pragma once
// The record's entries as others read them: CSV for spreadsheets (the
// history window's export and `history --csv`) and JSON for scripts. Pure.
// Passwords appear only when the entries carry them (a query that asked).

#include <QByteArray>
#include <QList>
#include <QStringList>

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

// The pieces the writers above are made of, for other lists of the record:
// a CSV document as EntriesCsv writes one (its cells quoted, formulas
// defused), values as "key=value; ...", a time as the exports write it.
QByteArray CsvDocument(const QStringList& header, const QList<QStringList>& rows);
QString PairsText(const Values& values);
QString ExportTime(const QDateTime& time);

}  // namespace pw::record
