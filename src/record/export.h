#pragma once
// The record's entries as others read them: CSV for spreadsheets (the
// history window's export and `history --csv`) and JSON for scripts. Pure.
// Passwords appear only when the entries carry them (a query that asked).

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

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

// For a customer: every cell quoted, a byte order mark, CRLF lines.
QByteArray QuotedCsvDocument(const QStringList& header, const QList<QStringList>& rows);
// The same as an Excel workbook (.xlsx) of one sheet, every cell a text cell
// (a 15-digit label stays as it is printed) but those of `numberColumns`
// that hold a whole number; nullopt with `error` set when it cannot be made
// (or this build makes none: WorkbooksWritten()).
std::optional<QByteArray> XlsxDocument(const QString& sheetName, const QStringList& header,
                                       const QList<QStringList>& rows, const QList<int>& numberColumns,
                                       QString* error);
bool WorkbooksWritten();
// Local time with its offset from UTC, as a dealer reads it: 2027-01-04 18:42:22 +08:00.
QString LocalTimeText(const QDateTime& time);

}  // namespace pw::record
