/*
 * Turns a plan's jobs into order rows, carries what the record knows of earlier runs into the
 * order, and builds the factory that gives each port its hands. The carrying over has two passes:
 * rows known only from entries are first claimed in the store, then each job with a claim gets its
 * state in the order and its line in the results. The second pass reads claims alone, so whatever
 * the entries tell must have become a claim by then.
 */
#include "programming/run/order_station.h"

#include <QCoreApplication>
#include <QUuid>

#include "pages/dealer/dealer_description.h"
#include "pages/main/main_description.h"
#include "programming/fields.h"
#include "programming/run/session.h"
#include "programming/run/row_share.h"
#include "programming/run/station_hands.h"
#include "station/order_record.h"

namespace pw::programming {

station::OrderRow RowOf(const BatchJob& job) {
  station::OrderRow row;
  row.number = job.row;
  // A page or field the job lacks gives an empty string here, not an error.
  row.account = job.values.pages.value(page_name::kMain).value(mainpage::fields::Account().key);
  row.login = job.dealerPassword;
  row.newLogin = job.values.pages.value(page_name::kDealer).value(dealer::fields::NewPassword().key);
  return row;
}

// What earlier runs of this order left, from the record; the report's line
// of each row it settled. An order begun before the record kept its rows
// (an older program) has them in its entries only: they are taken into the
// rows first, so that every station sees them.
void TakeFromRecord(const QList<BatchJob>& jobs, const BatchOptions& options, const QString& order,
                    station::Order& into, QList<RowResult>& results, record::Store* from) {
  // Without a record that is being kept, order and results stay as the caller made them.
  if (!options.record || !options.record->keeping()) return;
  record::Store& store = from ? *from : *options.record->store();
  record::Query query;
  query.order = order;
  auto found = store.find(query);
  // A store error, here or further down, is passed to the record keeper and ends the call before
  // the order or the results are changed.
  if (auto* e = std::get_if<record::StoreError>(&found)) {
    options.record->failed(e->message);
    return;
  }
  const QList<record::Entry> entries = std::get<QList<record::Entry>>(found);
  auto claimed = store.rows(order);
  if (auto* e = std::get_if<record::StoreError>(&claimed)) {
    options.record->failed(e->message);
    return;
  }
  // Keyed by row number, so both passes can look a job's claim up directly.
  QMap<int, record::RowClaim> rows;
  for (const record::RowClaim& c : std::get<QList<record::RowClaim>>(claimed)) rows.insert(c.row, c);

  // The pages each job would write. They are what the entries are judged against, and what a row
  // found verified is said to hold.
  QMap<int, QStringList> pagesOfRow;
  for (const BatchJob& job : jobs)
    for (Page page : PagesToWrite(job.values)) pagesOfRow[job.row].append(PageName(page));
  const QMap<int, station::RowState> fromEntries = station::RowStatesFromRecord(entries, pagesOfRow);
  const record::RowTaker us{options.record->station(), QCoreApplication::applicationPid()};
  for (const BatchJob& job : jobs) {
    const auto state = fromEntries.constFind(job.row);
    // An existing claim wins over the entries; only a row that has entries and no claim is taken
    // over.
    if (state == fromEntries.cend() || rows.contains(job.row)) continue;
    // The newest entry of the row names where it was written.
    record::RowClaim c;
    // Stops at the first match, and so relies on find giving the newest entries first.
    for (const record::Entry& e : entries)
      if (e.orderRow == job.row) {
        c.station = e.station;
        c.port = e.port;
        c.label = e.label;
        c.time = e.time;
        break;
      }
    c.order = order;
    c.row = job.row;
    c.account = RowOf(job).account;
    // Any state short of Verified becomes Pending with no pages listed, so the claim does not
    // vouch for pages that were not proved.
    c.hold = *state == station::RowState::Verified ? record::RowHold::Verified : record::RowHold::Pending;
    if (c.hold == record::RowHold::Verified) c.pages = pagesOfRow.value(job.row);
    c.token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto taken = store.takeRow(c);
    if (auto* e = std::get_if<record::StoreError>(&taken)) {
      options.record->failed(e->message);
      return;
    }
    // Added to the local map as well, so the second pass treats it like a claim read from the
    // store.
    rows.insert(job.row, c);
  }

  // Results are matched to jobs by position, not by row number: results must hold one element per
  // job, in the same order.
  for (int i = 0; i < jobs.size(); ++i) {
    const auto claim = rows.constFind(jobs[i].row);
    if (claim == rows.cend()) continue;
    const station::RowState state = RowStateOf(*claim, us);
    // The claim's pages go along with the state, so the order knows which pages of a partly
    // written row are done.
    into.setState(jobs[i].row, state, claim->pages);
    const QDateTime when = claim->time.toLocalTime();
    // The station is named only when it is another one; for our own the text starts without it.
    const QString where = claim->station == us.station ? QString() : QStringLiteral("工位 %1 ").arg(claim->station);
    switch (state) {
      case station::RowState::Verified:
        results[i] = RowResult{jobs[i].row, claim->port, kExitOk,
                               where + QStringLiteral("此前已写入并校验（见编程记录）"), when, jobs[i].values};
        break;
      case station::RowState::InProgress:
        results[i] = RowResult{jobs[i].row, claim->port, kExitUnverified,
                               where + QStringLiteral("正在写入这一行"), when, jobs[i].values};
        break;
      default:
        // Both kinds of waiting row end up here as unverified. A Partial one lists the pages
        // already written, while the others tell the dealer how to release the row if its radio is
        // gone.
        results[i] = RowResult{
            jobs[i].row, claim->port, kExitUnverified,
            where + (state == station::RowState::Partial
                         ? QStringLiteral("此前只写入了一部分（%1），留给那台对讲机：再接上它会写入其余各页")
                               .arg(claim->pages.join(QStringLiteral("、")))
                         : QStringLiteral("此前写入后没有校验，留给那台对讲机：再接上它会接着写入；"
                                          "那台对讲机已不在时用 pocwriter-cli release 撤销这一行")),
            when, jobs[i].values};
        break;
    }
  }
}

// The returned factory owns copies of the jobs, the order name and the devices, so the arguments
// may go away after the call. Trace and record are copied as pointers, and what they point to must
// outlive the factory and its hands. rowEnded is copied into each port's setup and must bear calls
// from several threads.
station::HandsFactory HandsOf(const QMap<int, BatchJob>& jobs, const BatchOptions& options, const QString& order,
                              const LinkFactory& links, std::function<void(const RowResult&)> rowEnded) {
  StationHands::Setup common;
  common.links = links;
  common.trace = options.trace;
  common.record = options.record;
  common.recordOptions = options.recordOptions;
  common.order = order;
  common.jobs = jobs;
  common.rowEnded = std::move(rowEnded);
  const QMap<QString, record::Device> devices = options.devices;
  return [common, devices](const QString& port) -> std::unique_ptr<station::PortHands> {
    // Each port starts from its own copy of the common setup, so setting port and device does not
    // reach the others. A port missing from the map gets a default Device.
    StationHands::Setup s = common;
    s.port = port;
    s.device = devices.value(port);
    return std::make_unique<StationHands>(s);
  };
}

}  // namespace pw::programming
