#include "programming/files/csv.h"

#include "programming/files/sheet.h"

namespace pw::programming {

QString DecodeCsvText(const QByteArray& bytes) { return DecodeText(bytes).text; }

QList<CsvRecord> ParseCsv(const QString& text, int* openQuoteLine) {
  QList<CsvRecord> records;
  CsvRecord record;
  QString field;
  bool quoted = false;     // inside a quoted field
  bool fieldStarted = false;
  int line = 1;
  int quoteOpened = 0;  // the line of the quote still open
  record.line = 1;

  auto endField = [&] {
    record.fields.append(field);
    field.clear();
    fieldStarted = false;
  };
  auto endRecord = [&](int nextLine) {
    endField();
    bool blank = true;
    for (const QString& f : record.fields) blank = blank && f.trimmed().isEmpty();
    if (!blank) records.append(record);
    record = CsvRecord{nextLine, {}};
  };

  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == QLatin1Char('"')) {
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
          field += QLatin1Char('"');
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == QLatin1Char('\n')) ++line;
        field += c;
      }
      continue;
    }
    if (c == QLatin1Char('"') && !fieldStarted) {
      quoted = true;
      quoteOpened = line;
      fieldStarted = true;
    } else if (c == QLatin1Char(',')) {
      endField();
    } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
      ++line;
      endRecord(line);
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  if (fieldStarted || !field.isEmpty() || !record.fields.isEmpty()) endRecord(line);
  if (openQuoteLine) *openQuoteLine = quoted ? quoteOpened : 0;
  return records;
}

QString CsvLine(const QStringList& fields) {
  QStringList out;
  for (QString f : fields) {
    if (!f.isEmpty() && QStringLiteral("=+-@").contains(f.front())) f.prepend(QLatin1Char('\''));
    if (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\n')) ||
        f.contains(QLatin1Char('\r')))
      f = QLatin1Char('"') + QString(f).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    out.append(f);
  }
  return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

}  // namespace pw::programming
