#include "programming/run/plan_order.h"

#include "programming/files/csv.h"
#include "programming/files/files.h"
#include "programming/files/plan.h"
#include "programming/files/value_sources.h"
#include "programming/run/order_station.h"
#include "programming/run/session.h"
#include "record/port_device.h"
#include "station/order_record.h"

namespace pw::programming {
namespace {

// Backups kept, accounts claimed, as batch takes them by default; refused in the window's words.
RecordUse InWindow() {
  RecordUse use;
  use.inWindow = true;
  return use;
}

class PlanOrder : public station::PreparedOrder {
 public:
  PlanOrder(QList<BatchJob> jobs, std::unique_ptr<RecordKeeper> keeper, const station::OrderRequest& request,
            const LinkFactory& links)
      : jobs_(std::move(jobs)), keeper_(std::move(keeper)), plan_(request.plan) {
    QList<station::OrderRow> rows;
    QMap<int, BatchJob> byRow;
    for (const BatchJob& job : jobs_) {
      rows.append(RowOf(job));
      byRow.insert(job.row, job);
    }
    order_ = std::make_unique<station::Order>(rows);
    options_.ports = request.ports;
    options_.record = keeper_.get();
    options_.recordOptions = InWindow();
    for (const QString& port : request.ports) options_.devices.insert(port, record::DeviceOfPort(port));
    const QString id = station::OrderId(request.plan);
    QList<RowResult> results;
    for (const BatchJob& job : jobs_) results.append({job.row, QString(), kExitOk, QString(), QDateTime(), job.values});
    TakeFromRecord(jobs_, options_, id, *order_, results);
    hands_ = HandsOf(byRow, options_, id, WithTiming(links, request.timing), {});
  }

  station::Order& order() override { return *order_; }
  station::HandsFactory hands() override { return hands_; }
  QString recordFailure() const override { return keeper_->failure(); }
  bool keepsRecord() const override { return keeper_->keeping(); }
  record::Result<QList<station::ListLine>> customerList() override {
    // The window's own connection: the ports write through theirs meanwhile.
    if (!keeper_->store())
      return record::StoreError{record::StoreError::Kind::Unavailable, keeper_->failure()};
    return station::CustomerListOf(*keeper_->store(), plan_);
  }

 private:
  QList<BatchJob> jobs_;
  std::unique_ptr<RecordKeeper> keeper_;
  QString plan_;
  BatchOptions options_;
  std::unique_ptr<station::Order> order_;
  station::HandsFactory hands_;
};

}  // namespace

std::unique_ptr<station::PreparedOrder> PrepareOrder(const station::OrderRequest& request, const RecordPlace& record,
                                                     const LinkFactory& links, QString* error) {
  const auto fail = [error](const QString& why) -> std::unique_ptr<station::PreparedOrder> {
    if (error) *error = why;
    return nullptr;
  };
  QByteArray planBytes;
  QString loadError;
  if (!LoadFile(request.plan, QStringLiteral("计划文件"), &planBytes, &loadError)) return fail(loadError);
  auto plan = ParsePlan(DecodeCsvText(planBytes));
  if (auto* message = std::get_if<QString>(&plan))
    return fail(QStringLiteral("计划文件 %1：%2").arg(request.plan, *message));
  Profile profile;
  if (!request.profile.isEmpty()) {
    auto loaded = LoadProfile(request.profile);
    if (auto* e = std::get_if<SourceError>(&loaded)) return fail(e->message);
    profile = std::get<Profile>(loaded);
  }

  // Every row is checked before the first radio is touched, as batch does.
  const Sources none;
  const QString firstPort = request.ports.value(0);
  QList<BatchJob> jobs;
  QList<int> numbers;
  QList<Profile> written;
  QStringList refusals;
  for (const PlanRow& row : std::get<QList<PlanRow>>(plan)) {
    BatchJob job{row.number, ComposeValues(profile, none, row.values, std::nullopt),
                 ComposeDealerPassword(none, row.dealerPassword, profile, request.dealerPassword)};
    QStringList fields;
    const QString refusal = CheckValues(job.values, firstPort, job.dealerPassword, &fields);
    if (!refusal.isEmpty()) {
      QString where = QStringLiteral("第%1行（文件第%2行").arg(row.number).arg(row.line);
      const QString column = fields.isEmpty() ? QString() : PlanColumn(row, fields.first());
      if (!column.isEmpty()) where += QStringLiteral("，列 %1").arg(column);
      refusals.append(QStringLiteral("%1）：%2").arg(where, refusal));
    }
    numbers.append(row.number);
    written.append(job.values);
    jobs.append(job);
  }
  refusals += RepeatedIdentities(numbers, written);
  if (!refusals.isEmpty()) return fail(refusals.join(QLatin1Char('\n')));

  auto chosen = RecordKeeper::Choose(record);
  if (auto* r = std::get_if<RecordRefusal>(&chosen)) return fail(r->message);
  auto keeper = std::move(std::get<std::unique_ptr<RecordKeeper>>(chosen));
  if (keeper->outOfReach())
    if (const auto refused = RefusalWithoutRecord(keeper->failure(), written, InWindow()))
      return fail(refused->message);
  return std::make_unique<PlanOrder>(std::move(jobs), std::move(keeper), request, links);
}

}  // namespace pw::programming
