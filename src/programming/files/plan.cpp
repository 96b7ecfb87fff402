#include "programming/files/plan.h"

#include "programming/files/csv.h"
#include "programming/value_excerpt.h"

namespace pw::programming {
namespace {

// Spreadsheets keep a blank typed before or after a value, where no one sees
// it: " cmnet" is an APN no network knows.
bool HasOuterBlanks(const QString& cell) { return !cell.isEmpty() && cell != cell.trimmed(); }

}  // namespace

std::variant<QList<PlanRow>, QString> ParsePlan(const QString& csvText) {
  int openQuoteLine = 0;
  const QList<CsvRecord> records = ParseCsv(csvText, &openQuoteLine);
  if (openQuoteLine > 0)
    return QStringLiteral("第%1行的引号（\"）没有结束：其后各行都会被当作这一个单元格").arg(openQuoteLine);
  if (records.isEmpty()) return QStringLiteral("计划文件是空的");

  struct Column {
    QString name;
    const Field* field;  // null for the dealer password that logs in
  };
  QList<Column> columns;
  const QStringList header = records.first().fields;
  for (int c = 0; c < header.size(); ++c) {
    const QString n = header[c].trimmed();
    for (const Column& earlier : columns)
      if (earlier.name == n) return QStringLiteral("计划文件的列%1出现了两次").arg(Quoted(n));
    if (n == kDealerPasswordOption) {
      columns.append({n, nullptr});
      continue;
    }
    const Field* f = FieldByOption(n);
    if (!f) return QStringLiteral("计划文件的列名%1不认识（可用的列名与字段选项相同，如 account、password）").arg(Quoted(n));
    columns.append({n, f});
  }

  QStringList problems;
  QList<PlanRow> rows;
  for (int r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    if (record.fields.size() > columns.size())
      return QStringLiteral("计划文件第%1行的单元格比列名多").arg(record.line);
    PlanRow row;
    row.number = r;
    row.line = record.line;
    for (int c = 0; c < record.fields.size(); ++c) {
      const QString& cell = record.fields[c];
      if (cell.isEmpty()) continue;  // the profile's value, or the radio's, stands
      if (HasOuterBlanks(cell)) {
        problems.append(QStringLiteral("第%1行（文件第%2行，列 %3）：单元格前后有空格")
                            .arg(row.number)
                            .arg(row.line)
                            .arg(columns[c].name));
        continue;
      }
      if (!columns[c].field) row.dealerPassword = cell;
      else row.values.pages[columns[c].field->page].insert(columns[c].field->key, cell);
    }
    rows.append(row);
  }
  if (!problems.isEmpty()) return problems.join(QLatin1Char('\n'));
  if (rows.isEmpty()) return QStringLiteral("计划文件只有列名，没有要写入的行");
  return rows;
}

QStringList RepeatedIdentities(const QList<int>& rows, const QList<Profile>& values) {
  QStringList out;
  for (const Field& identity : Fields()) {
    if (!identity.ownPerRadio) continue;
    const Page page = identity.page;
    const QString& key = identity.key;
    QMap<QString, int> first;  // value -> the first row holding it
    for (int i = 0; i < values.size(); ++i) {
      const FieldMap fields = values[i].pages.value(page);
      const QString value = fields.value(key);
      if (value.isEmpty()) continue;
      const auto it = first.constFind(value);
      if (it == first.constEnd()) {
        first.insert(value, rows[i]);
        continue;
      }
      out.append(QStringLiteral("第%1行与第%2行的%3相同（%4）：每台对讲机的%3必须不同")
                     .arg(it.value())
                     .arg(rows[i])
                     .arg(identity.label, value));
    }
  }
  return out;
}

QString PlanColumn(const PlanRow& row, const QString& label) {
  if (label == kDealerPasswordLabel) return row.dealerPassword ? kDealerPasswordOption : QString();
  for (const Field& f : Fields())
    if (f.label == label && row.values.pages.value(f.page).contains(f.key)) return f.option;
  return QString();
}

}  // namespace pw::programming
