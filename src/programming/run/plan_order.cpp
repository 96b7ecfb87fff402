/*
 * Turns the window's request into an order the station can run. PrepareOrder checks the files,
 * opens the record and gives up early if either stands in the way; otherwise the jobs go to
 * PlanOrder, whose constructor builds the rows, passes them through TakeFromRecord and then makes
 * the factory for the ports' hands. From there the station works through that object, while the
 * customer's list, the held rows and releases go to the store of the keeper it owns. WindowReading
 * serves both the preview and the check, so both read the plan with the same encoding and
 * worksheet.
 */
#include "programming/run/plan_order.h"

#include <QCoreApplication>
#include <QDir>

#include "programming/files/csv.h"
#include "programming/files/files.h"
#include "programming/files/order_check.h"
#include "programming/files/plan.h"
#include "programming/files/value_sources.h"
#include "programming/run/held_rows.h"
#include "programming/run/order_station.h"
#include "programming/run/row_release.h"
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
            const LinkFactory& links, station::SheetColumns sheetColumns, QString summary)
      : jobs_(std::move(jobs)),
        keeper_(std::move(keeper)),
        plan_(request.plan),
        sheetColumns_(std::move(sheetColumns)),
        summary_(std::move(summary)) {
    QList<station::OrderRow> rows;
    QMap<int, BatchJob> byRow;
    // Walks jobs_, since the parameter has been moved from by now. byRow is keyed by the row
    // number, so if a number came twice the later job would replace the earlier one.
    for (const BatchJob& job : jobs_) {
      rows.append(RowOf(job));
      byRow.insert(job.row, job);
    }
    order_ = std::make_unique<station::Order>(rows);
    options_.ports = request.ports;
    // A borrowed pointer: keeper_ is declared before options_ and hands_ and is therefore
    // destroyed after them. Keep that order when adding members.
    options_.record = keeper_.get();
    options_.recordOptions = InWindow();
    for (const QString& port : request.ports) options_.devices.insert(port, record::DeviceOfPort(port));
    const QString id = station::OrderId(request.plan);
    QList<RowResult> results;
    for (const BatchJob& job : jobs_) results.append({job.row, QString(), kExitOk, QString(), QDateTime(), job.values});
    TakeFromRecord(jobs_, options_, id, *order_, results);
    // Made last, because HandsOf is given options_, which has to hold the ports, the record and
    // the devices by then.
    hands_ = HandsOf(byRow, options_, id, WithTiming(links, request.timing), {});
  }

  station::Order& order() override { return *order_; }
  station::HandsFactory hands() override { return hands_; }
  QString recordFailure() const override { return keeper_->failure(); }
  bool keepsRecord() const override { return keeper_->keeping(); }
  QString summaryText() const override { return summary_; }
  record::Result<QList<station::ListLine>> customerList() override {
    // The window's own connection: the ports write through theirs meanwhile.
    if (!keeper_->store())
      return record::StoreError{record::StoreError::Kind::Unavailable, keeper_->failure()};
    return station::CustomerListOf(*keeper_->store(), plan_, {}, sheetColumns_);
  }
  // Without a store the answer is an error and not an empty list, so that "nothing held" and "not
  // known" stay apart.
  record::Result<QList<record::RowClaim>> heldRows() override {
    if (!keeper_->store()) return record::StoreError{record::StoreError::Kind::Unavailable, keeper_->failure()};
    return HeldRows(*keeper_->store(), station::OrderId(plan_),
                    record::RowTaker{keeper_->station(), QCoreApplication::applicationPid()});
  }
  // The text returned is the reason while *refused is true and the release's message once it is
  // false. It starts as true so that both early returns count as refusals; the pointer must not be
  // null.
  QString releaseRow(int row, bool* refused) override {
    *refused = true;
    if (!keeper_->store()) return keeper_->failure();
    const Released released = ReleaseOrderRow(*keeper_->store(), Releaser{keeper_->station(), keeper_->osUser(), QCoreApplication::applicationPid()},
                                              station::OrderId(plan_), row, QDir::toNativeSeparators(plan_));
    if (const auto* no = std::get_if<RecordRefusal>(&released)) return no->message;
    *refused = false;
    return std::get<QString>(released);
  }
  station::RowCheck checkRow(int row, const QString& port, const QString& label) override {
    return CheckHeldRow(*order_, hands_, row, port, label);
  }

 private:
  QList<BatchJob> jobs_;
  std::unique_ptr<RecordKeeper> keeper_;
  QString plan_;
  station::SheetColumns sheetColumns_;  // the sheet's own columns, for the customer's list
  QString summary_;
  BatchOptions options_;
  std::unique_ptr<station::Order> order_;
  station::HandsFactory hands_;
};

}  // namespace

PlanReading WindowReading(const station::OrderRequest& request) {
  PlanReading reading;
  reading.reader = PlanReader::Window;
  // A name that TextEncodingNamed does not know leaves the encoding at its default instead of
  // failing here.
  if (const auto chosen = TextEncodingNamed(request.planEncoding)) reading.sheet.encoding = *chosen;
  reading.sheet.sheetName = request.planSheet;
  reading.sheet.howToChooseEncoding = QStringLiteral("在“编码”中选择 UTF-8 或 GBK");
  return reading;
}

SheetPreview PreviewPlan(const station::OrderRequest& request, int rows) {
  return PreviewSheet(request.plan, WindowReading(request).sheet, rows);
}

std::unique_ptr<station::PreparedOrder> PrepareOrder(const station::OrderRequest& request, const RecordPlace& record,
                                                     const LinkFactory& links, QString* error) {
  // A caller may pass no error string; the null result alone then tells of the failure.
  const auto fail = [error](const QString& why) -> std::unique_ptr<station::PreparedOrder> {
    if (error) *error = why;
    return nullptr;
  };
  // The whole order is checked before the first radio is touched, as batch
  // does; the window shows the same check when the files are chosen.
  OrderCheck checked = CheckOrderFiles(request.plan, request.profile, request.dealerPassword, request.ports.value(0),
                                       WindowReading(request));
  if (!checked.ok()) return fail(checked.texts().join(QLatin1Char('\n')));
  QList<BatchJob> jobs = std::move(checked.jobs);
  QList<Profile> written;
  for (const BatchJob& job : jobs) written.append(job.values);
  station::SheetColumns sheetColumns;
  for (const PlanRow& row : checked.rows)
    if (!row.sheetColumns.isEmpty()) sheetColumns.insert(row.number, row.sheetColumns);

  auto chosen = RecordKeeper::Choose(record);
  if (auto* r = std::get_if<RecordRefusal>(&chosen)) return fail(r->message);
  auto keeper = std::move(std::get<std::unique_ptr<RecordKeeper>>(chosen));
  // InWindow keeps backups and forbids reuse, so a single row that gives an account or has a page
  // to back up refuses the whole order, even if 29 of its 30 rows need no record. A record that
  // was turned off is not out of reach and passes.
  if (keeper->outOfReach())
    if (const auto refused = RefusalWithoutRecord(keeper->failure(), written, InWindow()))
      return fail(refused->message);
  return std::make_unique<PlanOrder>(std::move(jobs), std::move(keeper), request, links, sheetColumns,
                                     SummaryText(checked.summary));
}

}  // namespace pw::programming
