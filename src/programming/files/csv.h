#pragma once
// Comma-separated values as spreadsheets write and read them (RFC 4180:
// quoted fields, doubled quotes, line breaks inside quotes). Pure.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace pw::programming {

// Spreadsheets on Chinese Windows save CSV in code page 936, others in UTF-8
// (often with a byte order mark), and "Unicode text" is UTF-16: decoded as
// DecodeText (sheet.h) decides, its UTF-8 reading where that stays unsure.
// What is written from a file is read with ReadSheet, which refuses then.
QString DecodeCsvText(const QByteArray& bytes);

// The records of the text; a record whose every field is empty is left out.
// Each record keeps the number of the line it starts on.
struct CsvRecord {
  int line = 0;
  QStringList fields;
};
// A quote left open swallows the rest of the file into one cell: when
// `openQuoteLine` is given, it receives the line where such a quote opens
// (0 when every quote is closed).
QList<CsvRecord> ParseCsv(const QString& text, int* openQuoteLine = nullptr);

// One record, CRLF-terminated. A field that a spreadsheet would take for a
// formula (starting with = + - @) is prefixed with an apostrophe.
QString CsvLine(const QStringList& fields);

}  // namespace pw::programming
