/*
 * Turns the CSV text of a batch plan into rows of profile values. The header is resolved to fields
 * first, and each later record is then read against those columns by position. The first problem
 * found ends the parse with a message, so a caller gets either every row or none.
 */
#include "cli/plan.h"

#include "cli/csv.h"

namespace pw::cli {

std::variant<QList<PlanRow>, QString> ParsePlan(const QString& csvText) {
  const QList<CsvRecord> records = ParseCsv(csvText);
  if (records.isEmpty()) return QStringLiteral("计划文件是空的");

  struct Column {
    const Field* field;  // null for the dealer password that logs in
  };
  QList<Column> columns;
  const QStringList header = records.first().fields;
  for (const QString& name : header) {
    const QString n = name.trimmed();
    if (n == kDealerPasswordOption) {
      columns.append({nullptr});
      continue;
    }
    const Field* f = FieldByOption(n);
    if (!f) return QStringLiteral("计划文件的列名“%1”不认识（可用的列名与字段选项相同，如 account、password）").arg(n);
    columns.append({f});
  }
  for (int i = 0; i < header.size(); ++i)
    if (header.indexOf(header[i]) != i) return QStringLiteral("计划文件的列“%1”出现了两次").arg(header[i]);

  QList<PlanRow> rows;
  for (int r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    if (record.fields.size() > columns.size())
      return QStringLiteral("计划文件第%1行的单元格比列名多").arg(record.line);
    PlanRow row;
    // Record 0 is the header, so the index is already the row number counted from 1.
    row.number = r;
    row.line = record.line;
    // A record shorter than the header is accepted: the columns it does not reach count as empty
    // cells.
    for (int c = 0; c < record.fields.size(); ++c) {
      const QString& cell = record.fields[c];
      if (cell.isEmpty()) continue;  // the profile's value stands
      if (!columns[c].field) row.dealerPassword = cell;
      else row.values.pages[columns[c].field->page].insert(columns[c].field->key, cell);
    }
    rows.append(row);
  }
  if (rows.isEmpty()) return QStringLiteral("计划文件只有列名，没有要写入的行");
  return rows;
}

}  // namespace pw::cli
