#include "programming/run/order_station.h"

#include "pages/dealer/dealer_description.h"
#include "pages/main/main_description.h"
#include "programming/fields.h"
#include "programming/run/session.h"
#include "programming/run/station_hands.h"
#include "station/order_record.h"

namespace pw::programming {

station::OrderRow RowOf(const BatchJob& job) {
  station::OrderRow row;
  row.number = job.row;
  row.account = job.values.pages.value(Page::Main).value(mainpage::fields::Account().key);
  row.login = job.dealerPassword;
  row.newLogin = job.values.pages.value(Page::Dealer).value(dealer::fields::NewPassword().key);
  return row;
}

// What earlier runs of this order left, from the record; the report's line
// of each row it settled.
void TakeFromRecord(const QList<BatchJob>& jobs, const BatchOptions& options, const QString& order,
                    station::Order& into, QList<RowResult>& results) {
  if (!options.record || !options.record->keeping()) return;
  record::Query query;
  query.order = order;
  auto found = options.record->store()->find(query);
  if (auto* e = std::get_if<record::StoreError>(&found)) {
    options.record->failed(e->message);
    return;
  }
  const QList<record::Entry> entries = std::get<QList<record::Entry>>(found);
  QMap<int, QStringList> pagesOfRow;
  for (const BatchJob& job : jobs)
    for (Page page : PagesToWrite(job.values)) pagesOfRow[job.row].append(PageName(page));
  const QMap<int, station::RowState> states = station::RowStatesFromRecord(entries, pagesOfRow);
  for (int i = 0; i < jobs.size(); ++i) {
    const auto state = states.constFind(jobs[i].row);
    if (state == states.cend()) continue;
    into.setState(jobs[i].row, *state);
    QDateTime when;  // the row's newest entry (entries come newest first)
    QString port;
    for (const record::Entry& e : entries)
      if (e.orderRow == jobs[i].row) {
        when = e.time.toLocalTime();
        port = e.port;
        break;
      }
    results[i] = *state == station::RowState::Verified
                     ? RowResult{jobs[i].row, port, kExitOk, QStringLiteral("此前已写入并校验（见编程记录）"), when,
                                 jobs[i].values}
                     : RowResult{jobs[i].row, port, kExitUnverified,
                                 QStringLiteral("此前写入后没有校验，留待处理：请用 pocwriter-cli verify 确认那台对讲机"),
                                 when, jobs[i].values};
  }
}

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
    StationHands::Setup s = common;
    s.port = port;
    s.device = devices.value(port);
    return std::make_unique<StationHands>(s);
  };
}

}  // namespace pw::programming
