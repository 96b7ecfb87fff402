#include "station/customer_list.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

#include "pages/common/page_description.h"
#include "pages/main/main_description.h"
#include "record/export.h"
#include "station/order_record.h"

namespace pw::station {
namespace {

bool Reached(record::Outcome o) { return o == record::Outcome::Verified || o == record::Outcome::Unverified; }

// "partial": some pages verified on the radio, the rest never sent. Scripts
// (JSON) keep the record's words; the customer reads Chinese.
QString OutcomeText(const ListLine& l) {
  return l.partial ? QStringLiteral("partial") : record::OutcomeWord(l.outcome);
}

QString OutcomeWords(const ListLine& l) {
  if (l.partial) return QStringLiteral("部分写入");
  return l.outcome == record::Outcome::Verified ? QStringLiteral("已校验") : QStringLiteral("待确认");
}

// The passwords under their captions: 密码=…; APN密码=….
QString PasswordWords(const record::Values& passwords) {
  QStringList out;
  for (auto it = passwords.cbegin(); it != passwords.cend(); ++it) {
    QString caption = it.key();
    for (const PageDescription& page : PageDescriptions())
      for (const FieldDescription& f : page.fields)
        if (f.key == it.key() && f.secret()) caption = f.caption;
    out << caption + QLatin1Char('=') + it.value();
  }
  return out.join(QStringLiteral("; "));
}

// The sheet's columns in the order the lines first name them.
QStringList SheetHeader(const QList<ListLine>& lines) {
  QStringList names;
  for (const ListLine& l : lines)
    for (const auto& [name, value] : l.sheetColumns)
      if (!names.contains(name)) names << name;
  return names;
}

const QStringList kListHeader{QStringLiteral("行号"), QStringLiteral("标签"), QStringLiteral("账号"),
                              QStringLiteral("IP地址"), QStringLiteral("串口"), QStringLiteral("编程站"),
                              QStringLiteral("时间"), QStringLiteral("结果"), QStringLiteral("密码")};

QList<QStringList> ListRows(const QList<ListLine>& lines, const QStringList& sheet) {
  QList<QStringList> rows;
  for (const ListLine& l : lines) {
    QStringList cells{QString::number(l.row), l.label, l.account, l.ip, l.port, l.station,
                      record::LocalTimeText(l.time), OutcomeWords(l), PasswordWords(l.passwords)};
    for (const QString& name : sheet) {
      QString value;
      for (const auto& [n, v] : l.sheetColumns)
        if (n == name) value = v;
      cells << value;
    }
    rows.append(cells);
  }
  return rows;
}

}  // namespace

QList<ListLine> CustomerList(const QList<record::Entry>& orderEntries, const QList<record::RowClaim>& rows,
                             const QMap<int, record::Values>& passwordsOfRow, const SheetColumns& sheetColumnsOfRow) {
  // Entries come newest first: the first write of a page seen is its last.
  // A refusal sent nothing: what the radio holds is the write before it.
  QMap<int, QMap<QString, const record::Entry*>> lastWrite;  // row -> page -> entry
  QMap<int, QDateTime> released;                             // row -> its newest release
  for (const record::Entry& e : orderEntries) {
    if (e.orderRow <= 0) continue;
    if (e.kind == record::Kind::Release) {
      if (!released.contains(e.orderRow)) released.insert(e.orderRow, e.time);
      continue;
    }
    if (e.kind != record::Kind::Write || e.outcome == record::Outcome::Refused) continue;
    auto& pages = lastWrite[e.orderRow];
    if (!pages.contains(e.page)) pages.insert(e.page, &e);
  }
  QMap<int, const record::RowClaim*> claimOf;
  for (const record::RowClaim& c : rows) claimOf.insert(c.row, &c);

  QList<int> numbers = claimOf.keys();
  for (int row : lastWrite.keys())
    if (!claimOf.contains(row)) numbers.append(row);
  std::sort(numbers.begin(), numbers.end());

  QList<ListLine> out;
  for (int number : numbers) {
    const record::RowClaim* claim = claimOf.value(number);
    const QMap<QString, const record::Entry*> pages = lastWrite.value(number);
    const record::Entry* newest = nullptr;  // of the writes that reached the radio
    const record::Entry* main = nullptr;
    bool allVerified = true;
    for (const record::Entry* e : pages) {
      allVerified = allVerified && e->outcome == record::Outcome::Verified;
      if (!Reached(e->outcome)) continue;
      if (!newest || e->time > newest->time) newest = e;
      if (e->page == page_name::kMain) main = e;
    }
    ListLine line;
    line.row = number;
    line.passwords = passwordsOfRow.value(number);
    line.sheetColumns = sheetColumnsOfRow.value(number);
    if (claim) {
      line.account = claim->account;
      line.label = claim->label;
      line.port = claim->port;
      line.station = claim->station;
      line.time = newest ? newest->time : claim->time;
      line.pages = claim->pages;
      line.partial = claim->hold == record::RowHold::Partial;
      line.outcome =
          claim->hold == record::RowHold::Verified ? record::Outcome::Verified : record::Outcome::Unverified;
      if (main) line.ip = main->values.value(mainpage::fields::Ip().key);
      if (line.label.isEmpty() && newest) line.label = newest->label;
      out.append(line);
      continue;
    }
    if (!newest) continue;  // nothing of this row reached a radio
    // The dealer said that radio is gone.
    if (released.contains(number) && released.value(number) >= newest->time) continue;
    const record::Entry& named = main ? *main : *newest;
    line.label = named.label.isEmpty() ? newest->label : named.label;
    line.account = named.account;
    line.ip = main ? main->values.value(mainpage::fields::Ip().key) : QString();
    line.port = newest->port;
    line.station = newest->station;
    line.time = newest->time;
    line.outcome = allVerified ? record::Outcome::Verified : record::Outcome::Unverified;
    out.append(line);
  }
  return out;
}

record::Result<QList<ListLine>> CustomerListOf(record::Store& store, const QString& planPath,
                                               const QMap<int, record::Values>& passwordsOfRow,
                                               const SheetColumns& sheetColumnsOfRow) {
  record::Query query;
  query.order = OrderId(planPath);
  auto found = store.find(query);
  if (auto* e = std::get_if<record::StoreError>(&found)) return *e;
  auto rows = store.rows(query.order);
  if (auto* e = std::get_if<record::StoreError>(&rows)) return *e;
  return CustomerList(std::get<QList<record::Entry>>(found), std::get<QList<record::RowClaim>>(rows), passwordsOfRow,
                      sheetColumnsOfRow);
}

QByteArray CustomerListCsv(const QList<ListLine>& lines) {
  const QStringList sheet = SheetHeader(lines);
  return record::QuotedCsvDocument(kListHeader + sheet, ListRows(lines, sheet));
}

std::optional<QByteArray> CustomerListXlsx(const QList<ListLine>& lines, QString* error) {
  const QStringList sheet = SheetHeader(lines);
  return record::XlsxDocument(QStringLiteral("清单"), kListHeader + sheet, ListRows(lines, sheet), {0}, error);
}

std::optional<QByteArray> CustomerListFile(const QList<ListLine>& lines, const QString& path, QString* error) {
  if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) return CustomerListXlsx(lines, error);
  return CustomerListCsv(lines);
}

QByteArray CustomerListJson(const QList<ListLine>& lines) {
  QJsonArray array;
  for (const ListLine& l : lines) {
    QJsonObject o{{QStringLiteral("row"), l.row},
                  {QStringLiteral("label"), l.label},
                  {QStringLiteral("account"), l.account},
                  {QStringLiteral("ip"), l.ip},
                  {QStringLiteral("port"), l.port},
                  {QStringLiteral("station"), l.station},
                  {QStringLiteral("time"), record::ExportTime(l.time)},
                  {QStringLiteral("outcome"), OutcomeText(l)}};
    if (!l.pages.isEmpty()) o.insert(QStringLiteral("pages"), QJsonArray::fromStringList(l.pages));
    if (!l.sheetColumns.isEmpty()) {
      QJsonObject sheet;
      for (const auto& [name, value] : l.sheetColumns) sheet.insert(name, value);
      o.insert(QStringLiteral("sheet"), sheet);
    }
    if (!l.passwords.isEmpty()) {
      QJsonObject p;
      for (auto it = l.passwords.cbegin(); it != l.passwords.cend(); ++it) p.insert(it.key(), it.value());
      o.insert(QStringLiteral("passwords"), p);
    }
    array.append(o);
  }
  return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QString CustomerListLine(const ListLine& l) {
  QStringList parts{QStringLiteral("第%1行").arg(l.row),
                    QStringLiteral("标签=%1").arg(l.label.isEmpty() ? QStringLiteral("（无）") : l.label),
                    QStringLiteral("账号=%1").arg(l.account)};
  if (!l.ip.isEmpty()) parts << QStringLiteral("IP=%1").arg(l.ip);
  for (const auto& [name, value] : l.sheetColumns)
    if (!value.isEmpty()) parts << QStringLiteral("%1=%2").arg(name, value);
  parts << l.port << l.station << record::LocalTimeText(l.time) << OutcomeWords(l);
  if (l.partial) parts << QStringLiteral("（已写入：%1）").arg(l.pages.join(QStringLiteral("、")));
  QString line = parts.join(QLatin1Char(' '));
  const QString passwords = PasswordWords(l.passwords);
  if (!passwords.isEmpty()) line += QStringLiteral("  ") + passwords;
  return line;
}

}  // namespace pw::station
