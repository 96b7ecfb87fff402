/*
 * Boils an order's record entries down to one line per row and formats the lines as CSV, JSON or
 * terminal text. CustomerListOf() fetches the entries from the store and passes them to
 * CustomerList(), which picks the last write of each page and merges the pages of a row. The
 * formatters only read the finished lines. Entries must arrive newest first, since the choice of
 * last write rests on their order.
 */
#include "station/customer_list.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "pages/common/page_description.h"
#include "pages/main/main_description.h"
#include "record/export.h"
#include "station/order_record.h"

namespace pw::station {
namespace {

bool Reached(record::Outcome o) { return o == record::Outcome::Verified || o == record::Outcome::Unverified; }

}  // namespace

QList<ListLine> CustomerList(const QList<record::Entry>& orderEntries, const QMap<int, record::Values>& passwordsOfRow) {
  // Entries come newest first: the first write of a page seen is its last.
  QMap<int, QMap<QString, const record::Entry*>> lastWrite;  // row -> page -> entry
  for (const record::Entry& e : orderEntries) {
    // Rows count from 1, so an orderRow of 0 or less belongs to no plan row.
    if (e.kind != record::Kind::Write || e.orderRow <= 0) continue;
    auto& pages = lastWrite[e.orderRow];
    // Pointers into orderEntries are kept, which holds because the list outlives this map and is
    // not changed here. A later failed write hides an earlier verified one of the same page.
    if (!pages.contains(e.page)) pages.insert(e.page, &e);
  }
  QList<ListLine> out;
  // QMap walks its keys in ascending order, which puts the lines in plan order.
  for (auto row = lastWrite.cbegin(); row != lastWrite.cend(); ++row) {
    const record::Entry* newest = nullptr;  // of the writes that reached the radio
    const record::Entry* main = nullptr;
    bool allVerified = true;
    for (const record::Entry* e : row.value()) {
      // This comes before the Reached() test so that a page whose last write failed counts too:
      // the main page Verified and another page Failed gives a line marked Unverified.
      allVerified = allVerified && e->outcome == record::Outcome::Verified;
      if (!Reached(e->outcome)) continue;
      if (!newest || e->time > newest->time) newest = e;
      if (e->page == page_name::kMain) main = e;
    }
    if (!newest) continue;  // nothing of this row reached a radio
    // The account comes from the main page's write when one reached the radio, even if another
    // page was written later; port, station and time come from the newest.
    const record::Entry& named = main ? *main : *newest;
    ListLine line;
    line.row = row.key();
    line.label = named.label.isEmpty() ? newest->label : named.label;
    line.account = named.account;
    line.ip = main ? main->values.value(mainpage::fields::Ip().key) : QString();
    line.port = newest->port;
    line.station = newest->station;
    line.time = newest->time;
    line.outcome = allVerified ? record::Outcome::Verified : record::Outcome::Unverified;
    line.passwords = passwordsOfRow.value(row.key());
    out.append(line);
  }
  return out;
}

record::Result<QList<ListLine>> CustomerListOf(record::Store& store, const QString& planPath,
                                               const QMap<int, record::Values>& passwordsOfRow) {
  record::Query query;
  query.order = OrderId(planPath);
  auto found = store.find(query);
  if (auto* e = std::get_if<record::StoreError>(&found)) return *e;
  return CustomerList(std::get<QList<record::Entry>>(found), passwordsOfRow);
}

QByteArray CustomerListCsv(const QList<ListLine>& lines) {
  QList<QStringList> rows;
  for (const ListLine& l : lines)
    rows.append({QString::number(l.row), l.label, l.account, l.ip, l.port, l.station, record::ExportTime(l.time),
                 record::OutcomeWord(l.outcome), record::PairsText(l.passwords)});
  // The header names must stay in the order of the cells appended above.
  return record::CsvDocument({"row", "label", "account", "ip", "port", "station", "time", "outcome", "passwords"},
                             rows);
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
                  {QStringLiteral("outcome"), record::OutcomeWord(l.outcome)}};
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
  // The IP is left out when empty, so the fields after it have no fixed position.
  if (!l.ip.isEmpty()) parts << QStringLiteral("IP=%1").arg(l.ip);
  parts << l.port << l.station << l.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        << record::OutcomeWord(l.outcome);
  QString line = parts.join(QLatin1Char(' '));
  const QString passwords = record::PairsText(l.passwords);
  if (!passwords.isEmpty()) line += QStringLiteral("  ") + passwords;
  return line;
}

}  // namespace pw::station
