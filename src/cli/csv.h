#pragma once
// Comma-separated values as spreadsheets write and read them (RFC 4180:
// quoted fields, doubled quotes, line breaks inside quotes). Pure.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace pw::cli {

// Spreadsheets on Chinese Windows save CSV in code page 936, others in UTF-8
// (often with a byte order mark): UTF-8 when the bytes are valid UTF-8, else 936.
QString DecodeCsvText(const QByteArray& bytes);

// The records of the text; a record whose every field is empty is left out.
// Each record keeps the number of the line it starts on.
struct CsvRecord {
  int line = 0;
  QStringList fields;
};
QList<CsvRecord> ParseCsv(const QString& text);

// One record, CRLF-terminated. A field that a spreadsheet would take for a
// formula (starting with = + - @) is prefixed with an apostrophe.
QString CsvLine(const QStringList& fields);

}  // namespace pw::cli
