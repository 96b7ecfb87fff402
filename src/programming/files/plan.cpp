/*
 * Reads a sheet into rows of field values, one row per radio, or into a message that says what
 * stops it. LoadPlan loads the bytes and ReadSheet cuts them into cells; CSV text can also enter
 * through ParsePlan. Both routes meet in ParsePlanRows, which first settles what each header cell
 * is, by the names Names lists, and then reads the rows by column index. PreviewSheet stops before
 * that step and shows raw cells. RepeatedIdentities works separately, on finished profiles, and
 * compares them with each other.
 */
#include "programming/files/plan.h"

#include <QRegularExpression>
#include <algorithm>

#include "pages/main/main_description.h"
#include "programming/files/csv.h"
#include "programming/files/files.h"
#include "programming/value_excerpt.h"

namespace pw::programming {
namespace {

// Spreadsheets keep a blank typed before or after a value, where no one sees
// it: " cmnet" is an APN no network knows.
bool HasOuterBlanks(const QString& cell) { return !cell.isEmpty() && cell != cell.trimmed(); }

// A header as it is compared: full-width letters and brackets folded to
// half-width (NFKC), blanks dropped, case ignored ("ＡＰＮ 名称" is APN名称).
QString Folded(const QString& name) {
  QString out;
  for (const QChar c : name.normalized(QString::NormalizationForm_KC).toCaseFolded())
    if (!c.isSpace()) out += c;
  return out;
}

// Levenshtein distance with two rows kept: previous[j] is the cost of turning the first i - 1
// characters of a into the first j of b. "acount" to "account" gives 1, a single insertion. After
// the last swap the result stands in previous, not in current.
int EditDistance(const QString& a, const QString& b) {
  QList<int> previous(b.size() + 1), current(b.size() + 1);
  for (int j = 0; j <= b.size(); ++j) previous[j] = j;
  for (int i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (int j = 1; j <= b.size(); ++j)
      current[j] = qMin(qMin(previous[j] + 1, current[j - 1] + 1), previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1));
    std::swap(previous, current);
  }
  return previous[b.size()];
}

// A misspelling is a name this close to a field's; a short name ("序号"
// beside "账号") is a column of its own, not a misspelling.
int LargestSlip(const QString& folded) { return qMin(2, int((folded.size() - 1) / 2)); }

constexpr int kIpParts = 4;

// What a column of the header is.
struct Column {
  enum class Kind { Field, DealerPassword, IpPart, Sheet, Unnamed } kind = Kind::Sheet;
  QString name;  // as the sheet spells it, trimmed
  const Field* field = nullptr;
  int ipPart = 0;  // 0-3
};

// Every name a column of a field or of the dealer password goes by.
struct Name {
  QString folded;
  Column column;
  QString caption;  // what the window calls it
  QString spelled;  // this name as it is written
};

// Lists each field under its caption and its option, both folded, so that one comparison serves
// either spelling. The columns hold pointers to the entries of Fields(), which must therefore
// outlive them. An IP part carries the whole IP field as its field, with the part number beside
// it.
QList<Name> Names() {
  QList<Name> out;
  const Field* ip = FieldByOption(mainpage::fields::Ip().option);
  for (const Field& f : Fields()) {
    Column c{Column::Kind::Field, {}, &f, 0};
    out.append({Folded(f->caption), c, f->caption, f->caption});
    out.append({Folded(f->option), c, f->caption, f->option});
  }
  const Column dealer{Column::Kind::DealerPassword, {}, nullptr, 0};
  out.append({Folded(kDealerPasswordLabel), dealer, kDealerPasswordLabel, kDealerPasswordLabel});
  out.append({Folded(kDealerPasswordOption), dealer, kDealerPasswordLabel, kDealerPasswordOption});
  for (int part = 0; ip && part < kIpParts; ++part) {
    const Column c{Column::Kind::IpPart, {}, ip, part};
    const QString caption = ip->description->caption + QString::number(part + 1), option = ip->description->option + QString::number(part + 1);
    out.append({Folded(caption), c, caption, caption});
    out.append({Folded(option), c, caption, option});
  }
  return out;
}

// Fields whose cells are typed, free text: a number in them is what it says.
bool FreeText(const Field* f) {
  return f && (f->description->option == QLatin1String("boot1") || f->description->option == QLatin1String("boot2"));
}

bool ScientificNotation(const QString& cell) {
  // Matches a whole cell such as 8.986E+18 or 12e5, but not 12345 or E12: digits are needed on
  // both sides of the e.
  static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?[eE][+-]?[0-9]+$"));
  return pattern.match(cell).hasMatch();
}

QString Listed(PlanReader reader) {
  return QStringLiteral("可用的列名：") + AcceptedColumnNames(reader).join(QStringLiteral("、"));
}

}  // namespace

QStringList AcceptedColumnNames(PlanReader reader) {
  QStringList out;
  const auto add = [&](const QString& caption, const QString& option) {
    out.append(reader == PlanReader::CommandLine ? QStringLiteral("%1（%2）").arg(caption, option) : caption);
  };
  for (const Field& f : Fields()) add(f->caption, f->option);
  add(kDealerPasswordLabel, kDealerPasswordOption);
  const Field& ip = *FieldByOption(mainpage::fields::Ip().option);
  add(ip->caption + QStringLiteral("1～4"), ip->option + QStringLiteral("1～4"));
  return out;
}

std::variant<QList<PlanRow>, QString> ParsePlan(const QString& csvText, PlanReader reader) {
  int openQuoteLine = 0;
  const QList<CsvRecord> records = ParseCsv(csvText, &openQuoteLine);
  if (openQuoteLine > 0)
    return QStringLiteral("第%1行的引号（\"）没有结束：其后各行都会被当作这一个单元格").arg(openQuoteLine);
  QList<SheetRow> rows;
  // The file line goes along with the cells, because a quoted cell may span lines and the record's
  // index would then name the wrong line in a message.
  for (const CsvRecord& r : records) rows.append({r.line, r.fields});
  return ParsePlanRows(rows, reader);
}

// Works in three steps: name the columns, check the header as a whole, read the rows. A header
// fault returns at once, since no cell can be placed without it. Cells with outer blanks,
// scientific notation or a missing IP part are collected in problems and returned together, one
// per line, so that one pass over the sheet shows them all; content in a column without a name
// returns at once.
std::variant<QList<PlanRow>, QString> ParsePlanRows(const QList<SheetRow>& records, PlanReader reader) {
  if (records.isEmpty()) return QStringLiteral("计划文件是空的");
  const QList<Name> names = Names();
  const QStringList header = records.first().cells;
  // Each header cell appends exactly one entry, blank ones included, because the rows below find
  // their column by index.
  QList<Column> columns;
  QList<QString> takenBy;  // the fields (and IP numbers) a column has taken already
  for (int c = 0; c < header.size(); ++c) {
    const QString n = header[c].trimmed();
    const QString folded = Folded(n);
    if (folded.isEmpty()) {
      columns.append({Column::Kind::Unnamed, {}, nullptr, 0});
      continue;
    }
    const Name* exact = nullptr;
    const Name* near = nullptr;
    // One more than LargestSlip can allow, so the first candidate within its limit is taken; on
    // equal distance the earlier one stays.
    int nearest = 3;
    for (const Name& candidate : names) {
      if (candidate.folded == folded) exact = &candidate;
      const int d = EditDistance(folded, candidate.folded);
      // The limit grows with the candidate's folded length: 2 characters allow no slip, 3 or 4
      // allow one, 5 or more allow two. "acount" is 1 away from the 7 letters of "account" and
      // becomes a near miss.
      if (d > 0 && d <= LargestSlip(candidate.folded) && d < nearest) {
        near = &candidate;
        nearest = d;
      }
    }
    // A near miss is refused rather than kept as the sheet's own column: its values would
    // otherwise go to no radio, without a message.
    if (!exact && near)
      return QStringLiteral("计划文件的列名%1不认识：是不是“%2”？%3")
          .arg(Quoted(ShownFileText(n)), reader == PlanReader::CommandLine ? near->spelled : near->caption,
               Listed(reader));
    Column column = exact ? exact->column : Column{Column::Kind::Sheet, {}, nullptr, 0};
    column.name = n;
    for (int earlier = 0; earlier < columns.size(); ++earlier)
      if (Folded(columns[earlier].name) == folded)
        return QStringLiteral("计划文件的列%1出现了两次").arg(Quoted(ShownFileText(n)));
    if (exact) {
      // 账号 and account are one field: a sheet that holds both says two things of one value.
      const QString key = exact->column.kind == Column::Kind::DealerPassword
                              ? QStringLiteral("dealer")
                              : exact->column.field->description->option + QString::number(exact->column.ipPart);
      // The four IP parts end in 0 to 3 and do not clash with each other. A whole IP column also
      // ends in 0 and so clashes here with part 1; beside parts 2 to 4 alone it passes and is
      // refused after the loop.
      if (takenBy.contains(key))
        return QStringLiteral("计划文件的列%1与另一列是同一个字段（%2）：只保留一列")
            .arg(Quoted(ShownFileText(n)), exact->caption);
      takenBy.append(key);
    }
    columns.append(column);
  }
  int ipParts = 0;
  QStringList sheetNames;
  for (const Column& c : columns) {
    ipParts += c.kind == Column::Kind::IpPart ? 1 : 0;
    // These names are counted against all named columns next: equal counts, 0 and 0 for a blank
    // header included, mean that no column was recognised.
    if (c.kind == Column::Kind::Sheet) sheetNames.append(Quoted(ShownFileText(c.name)));
  }
  // A sheet of its own columns only writes nothing: its header is not where it should be, or says other words.
  if (sheetNames.size() == std::count_if(columns.cbegin(), columns.cend(),
                                         [](const Column& c) { return c.kind != Column::Kind::Unnamed; }))
    return QStringLiteral("计划文件首行没有一个列名是要写入的字段（首行：%1）。%2")
        .arg(sheetNames.join(QStringLiteral("、")), Listed(reader));
  bool ipWhole = false;
  for (const Column& c : columns)
    ipWhole = ipWhole || (c.kind == Column::Kind::Field && c.field->description->option == mainpage::fields::Ip().option);
  if (ipParts > 0 && ipWhole)
    return QStringLiteral("计划文件的IP地址既有一整列，又分成了四列：只保留一种");
  if (ipParts > 0 && ipParts < kIpParts)
    return QStringLiteral("计划文件的IP地址分成四列时，需要%1～%2四列都有")
        .arg(mainpage::fields::Ip().caption + QStringLiteral("1"), mainpage::fields::Ip().caption + QStringLiteral("4"));

  QStringList problems;
  // Counted per column so that a long column gives one message: with three such cells the first is
  // quoted and the note says 2 more.
  QMap<int, int> scientific;  // column -> how many cells Excel turned so
  QMap<int, QString> firstScientific;
  QList<PlanRow> rows;
  for (int r = 1; r < records.size(); ++r) {
    const SheetRow& record = records[r];
    PlanRow row;
    row.number = r;
    row.line = record.line;
    const auto where = [&](const QString& column) {
      return QStringLiteral("第%1行（文件第%2行，列 %3）").arg(row.number).arg(row.line).arg(ShownFileText(column));
    };
    // Four empty strings. Empty cells are skipped below, so a part still empty after the loop was
    // not accepted.
    QStringList ip(kIpParts);
    bool ipGiven = false;
    for (int c = 0; c < record.cells.size(); ++c) {
      const QString& cell = record.cells[c];
      if (c >= columns.size() || columns[c].kind == Column::Kind::Unnamed) {
        if (cell.trimmed().isEmpty()) continue;  // an empty column left over at the right
        if (c >= columns.size()) return QStringLiteral("计划文件第%1行的单元格比列名多").arg(record.line);
        return QStringLiteral("计划文件第%1列（%2）有内容但没有列名：请在首行给它一个列名，或删去这一列")
            .arg(c + 1)
            .arg(QStringLiteral("文件第%1行").arg(record.line));
      }
      const Column& column = columns[c];
      if (column.kind == Column::Kind::Sheet) {
        row.sheetColumns.append({column.name, cell});
        continue;
      }
      if (cell.isEmpty()) continue;  // the profile's value, or the radio's, stands
      // A cell of blanks alone is not empty and is refused here too, not taken as "no value".
      if (HasOuterBlanks(cell)) {
        problems.append(where(column.name) + QStringLiteral("：单元格前后有空格"));
        continue;
      }
      if (!FreeText(column.field) && ScientificNotation(cell)) {
        if (scientific[c]++ == 0) firstScientific.insert(c, where(column.name) + QStringLiteral("的“%1”").arg(cell));
        continue;
      }
      switch (column.kind) {
        case Column::Kind::DealerPassword:
          row.dealerPassword = cell;
          row.columns.insert(kDealerPasswordLabel, column.name);
          break;
        case Column::Kind::IpPart:
          ip[column.ipPart] = cell;
          ipGiven = true;
          break;
        default:
          row.values.pages[column.field->page].insert(column.field->description->key, cell);
          row.columns.insert(column.field->description->caption, column.name);
      }
    }
    // Sheet columns left empty at the row's end are still the sheet's.
    for (int c = int(record.cells.size()); c < columns.size(); ++c)
      if (columns[c].kind == Column::Kind::Sheet) row.sheetColumns.append({columns[c].name, QString()});
    if (ipGiven) {
      const Field* f = FieldByOption(mainpage::fields::Ip().option);
      if (ip.contains(QString()))
        problems.append(QStringLiteral("第%1行（文件第%2行）：%3的四个数要都填上，或都空着")
                            .arg(row.number)
                            .arg(row.line)
                            .arg(f->description->caption));
      row.values.pages[f->page].insert(f->description->key, ip.join(QLatin1Char('.')));
      QStringList partNames;
      for (const Column& c : columns)
        if (c.kind == Column::Kind::IpPart) partNames.append(c.name);
      row.columns.insert(f->description->caption, partNames.join(QStringLiteral("～")));
    }
    rows.append(row);
  }
  // The map is ordered by column index, so these messages follow the header from left to right,
  // after the row problems.
  for (auto it = firstScientific.cbegin(); it != firstScientific.cend(); ++it) {
    const int more = scientific.value(it.key()) - 1;
    problems.append(it.value() + (more > 0 ? QStringLiteral("（这一列还有%1个）").arg(more) : QString()) +
                    QStringLiteral("：Excel 把长数字改成了科学计数法：把这一列设为文本后重新保存"));
  }
  if (!problems.isEmpty()) return problems.join(QLatin1Char('\n'));
  if (rows.isEmpty()) return QStringLiteral("计划文件只有列名，没有要写入的行");
  return rows;
}

std::variant<QList<PlanRow>, QString> LoadPlan(const QString& path, const PlanReading& reading, bool* unreadable) {
  QByteArray bytes;
  QString error;
  if (unreadable) *unreadable = false;
  if (!LoadFile(path, QStringLiteral("计划文件"), &bytes, &error)) {
    if (unreadable) *unreadable = true;
    return error;
  }
  auto sheet = ReadSheet(bytes, reading.sheet);
  if (auto* message = std::get_if<QString>(&sheet)) return QStringLiteral("计划文件 %1：%2").arg(path, *message);
  auto plan = ParsePlanRows(std::get<QList<SheetRow>>(sheet), reading.reader);
  if (auto* message = std::get_if<QString>(&plan)) return QStringLiteral("计划文件 %1：%2").arg(path, *message);
  return plan;
}

SheetPreview PreviewSheet(const QString& path, const SheetReading& reading, int rows) {
  QByteArray bytes;
  QString error;
  if (!LoadFile(path, QStringLiteral("计划文件"), &bytes, &error)) return {{}, error};
  auto sheet = ReadSheet(bytes, reading);
  if (auto* message = std::get_if<QString>(&sheet)) return {{}, *message};
  SheetPreview out;
  for (const SheetRow& row : std::get<QList<SheetRow>>(sheet)) {
    // The count in rows leaves out the header: with 5, the loop stops once 6 lines are held.
    if (out.rows.size() > rows) break;
    out.rows.append(row.cells);
  }
  return out;
}

QStringList RepeatedIdentities(const QList<int>& rows, const QList<Profile>& values) {
  QStringList out;
  for (const Field& identity : Fields()) {
    if (!identity->ownPerRadio) continue;
    const Page page = identity.page;
    const QString& key = identity->key;
    QMap<QString, int> first;  // value -> the first row holding it
    // The two lists run in parallel: rows must be at least as long as values, since it is read by
    // the same index.
    for (int i = 0; i < values.size(); ++i) {
      const FieldMap fields = values[i].pages.value(page);
      const QString value = fields.value(key);
      if (value.isEmpty()) continue;
      // The map keeps the earliest row and is not updated: rows 1, 2 and 4 with one value give two
      // messages, 1 with 2 and 1 with 4.
      const auto it = first.constFind(value);
      if (it == first.constEnd()) {
        first.insert(value, rows[i]);
        continue;
      }
      out.append(QStringLiteral("第%1行与第%2行的%3相同（%4）：每台对讲机的%3必须不同")
                     .arg(it.value())
                     .arg(rows[i])
                     .arg(identity->caption, value));
    }
  }
  return out;
}

QString PlanColumn(const PlanRow& row, const QString& label) { return row.columns.value(label); }

}  // namespace pw::programming
