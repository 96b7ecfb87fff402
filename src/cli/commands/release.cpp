// pocwriter-cli release: the dealer's word that the radio a write may have
// reached is gone, so that its row of an order, or its account, is free
// again. Only what nobody verified is released, never while its writer runs,
// and the record keeps who released it.
#include <QDateTime>

#include "cli/commands/commands.h"
#include "cli/commands/common.h"
#include "cli/commands/options.h"
#include "cli/commands/subcommand.h"
#include "cli/files/settings_text.h"
#include "cli/run/record_choice.h"
#include "pages/common/value_excerpt.h"
#include "record/entry_from_page.h"
#include "record/process_running.h"
#include "record/row_decision.h"
#include "station/order_record.h"

namespace pw::cli {
namespace {

QString Shown(const QDateTime& time) {
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The release as an entry: who gave what up, where it had been written.
record::Entry ReleaseEntry(const RecordKeeper& keeper, const QString& port, const QString& account,
                           const QString& message) {
  record::Entry e;
  e.time = QDateTime::currentDateTimeUtc();
  e.station = keeper.station();
  e.osUser = keeper.osUser();
  e.port = port;
  e.page = record::kMainPage;
  e.kind = record::Kind::Release;
  e.outcome = record::Outcome::Released;
  e.message = message;
  e.account = account;
  return e;
}

// The account's claim, when it waits for a radio nobody verified: given up
// (`releasedFrom` says where it had been written). The refusal when it may not be.
std::optional<RecordRefusal> ReleaseAccount(record::Store& store, const RecordKeeper& keeper, const QString& account,
                                            bool mustExist, QString* releasedFrom) {
  auto standing = store.claims(account);
  if (auto* e = std::get_if<record::StoreError>(&standing)) return RecordRefusal{kExitNotRecorded, e->message};
  const QList<record::Claim> claims = std::get<QList<record::Claim>>(standing);
  if (claims.isEmpty()) {
    if (!mustExist) return std::nullopt;
    return RecordRefusal{kExitRefused, QStringLiteral("编程记录中没有账号 %1 的登记，没有可撤销的").arg(account)};
  }
  const record::Claim& c = claims.first();
  if (c.state == record::ClaimState::Verified)
    return RecordRefusal{
        kExitRefused,
        QStringLiteral("账号 %1 已校验写入工位 %2 串口 %3 上的对讲机（%4），不能撤销：那台对讲机持有这个账号")
            .arg(account, c.station, c.port, Shown(c.time))};
  if (c.station == keeper.station() && c.pid > 0 && record::ProcessRunning(c.pid))
    return RecordRefusal{kExitRefused, QStringLiteral("账号 %1 正由进程 %2 写入（工位 %3 串口 %4），不能撤销：请等它结束")
                                           .arg(account, QString::number(c.pid), c.station, c.port)};
  if (auto e = store.release(account, c.token)) return RecordRefusal{kExitNotRecorded, e->message};
  *releasedFrom = QStringLiteral("工位 %1 串口 %2，%3").arg(c.station, c.port, Shown(c.time));
  return std::nullopt;
}

}  // namespace

int Release(const CommandLine& cl, Io& io) {
  auto chosen = ChooseRecord(cl, io, RecordKeeper::Purpose::Consult);
  if (auto* r = std::get_if<RecordRefusal>(&chosen)) return Fail(io, r->code, r->message);
  RecordKeeper& keeper = *std::get<std::unique_ptr<RecordKeeper>>(chosen);
  if (!keeper.store()) return Fail(io, kExitNotRecorded, keeper.failure());
  record::Store& store = *keeper.store();
  QString from;

  if (cl.orderPlan.isEmpty()) {
    if (const auto refused = ReleaseAccount(store, keeper, cl.account, true, &from))
      return Fail(io, refused->code, refused->message);
    record::Entry entry = ReleaseEntry(keeper, QString(), cl.account,
                                       QStringLiteral("撤销账号 %1 的登记（此前在%2写入，没有校验）：那台对讲机已不在")
                                           .arg(cl.account, from));
    if (auto e = store.append(entry)) return Fail(io, kExitNotRecorded, e->message);
    io.err(entry.message + QLatin1Char('\n'));
    return kExitOk;
  }

  const QString order = station::OrderId(cl.orderPlan);
  auto rows = store.rows(order);
  if (auto* e = std::get_if<record::StoreError>(&rows)) return Fail(io, kExitNotRecorded, e->message);
  const record::RowClaim* claim = nullptr;
  for (const record::RowClaim& c : std::get<QList<record::RowClaim>>(rows))
    if (c.row == cl.orderRow) claim = &c;
  if (!claim)
    return Fail(io, kExitRefused,
                QStringLiteral("计划 %1 的第%2行在编程记录中没有登记（没有写入，或已撤销），没有可撤销的")
                    .arg(cl.orderPlan)
                    .arg(cl.orderRow));
  const record::RowTaker us{keeper.station(), 0};
  if (claim->hold == record::RowHold::Verified)
    return Fail(io, kExitRefused,
                QStringLiteral("第%1行已写入并校验（工位 %2 串口 %3，%4），不能撤销：那台对讲机持有这一行")
                    .arg(cl.orderRow)
                    .arg(claim->station, claim->port, Shown(claim->time)));
  if (claim->hold == record::RowHold::Writing && record::RowWriterRunning(*claim, us))
    return Fail(io, kExitRefused,
                QStringLiteral("第%1行正在工位 %2 串口 %3 上写入，不能撤销：请等它结束")
                    .arg(cl.orderRow)
                    .arg(claim->station, claim->port));
  // The account first: a row freed while its account still waited would be
  // refused on every radio.
  if (!claim->account.isEmpty())
    if (const auto refused = ReleaseAccount(store, keeper, claim->account, false, &from))
      return Fail(io, refused->code, refused->message);
  auto released = store.releaseRow(order, claim->row, claim->token);
  if (auto* e = std::get_if<record::StoreError>(&released)) return Fail(io, kExitNotRecorded, e->message);
  if (!std::get<bool>(released))
    return Fail(io, kExitRefused, QStringLiteral("第%1行的登记刚刚被别的工位改动，没有撤销：请再看一次").arg(cl.orderRow));
  record::Entry entry = ReleaseEntry(
      keeper, claim->port, claim->account,
      QStringLiteral("撤销第%1行（账号 %2，此前在工位 %3 串口 %4 写入，%5）：那台对讲机已不在，这一行会交给下一台")
          .arg(cl.orderRow)
          .arg(claim->account.isEmpty() ? QStringLiteral("无") : claim->account, claim->station, claim->port,
               claim->hold == record::RowHold::Partial ? QStringLiteral("只写入了一部分")
                                                       : QStringLiteral("没有校验")));
  entry.order = order;
  entry.orderRow = claim->row;
  entry.label = claim->label;
  if (auto e = store.append(entry)) return Fail(io, kExitNotRecorded, e->message);
  io.err(entry.message + QLatin1Char('\n'));
  return kExitOk;
}

namespace {

void DeclareRelease(host::HelpingParser& p) {
  p.setApplicationDescription(QStringLiteral(
      "撤销一次没有校验的写入的登记：那台对讲机已不在（丢失、退回、损坏）时用。\n"
      "撤销后，那一行（或那个账号）可以交给别的对讲机；编程记录记下是谁撤销的。\n"
      "对讲机还在时不要撤销：接上它，batch --watch 会接着写入，或用 verify 确认。\n"
      "已校验的写入不能撤销。"));
  p.addOption({QStringLiteral("order"), QStringLiteral("订单的计划文件"), QStringLiteral("计划.csv")});
  p.addOption({QStringLiteral("row"), QStringLiteral("计划文件中的行号（从1起）"), QStringLiteral("行号")});
  p.addOption({QStringLiteral("account"), QStringLiteral("不属于订单的账号"), QStringLiteral("账号")});
}

Mistake FillRelease(const host::HelpingParser& p, CommandLine& cl) {
  if (auto mistake = NoArguments(p)) return mistake;
  cl.orderPlan = p.value(QStringLiteral("order"));
  cl.account = p.value(QStringLiteral("account"));
  const bool byRow = !cl.orderPlan.isEmpty() || p.isSet(QStringLiteral("row"));
  if (byRow == !cl.account.isEmpty())
    return QStringLiteral("需要 --order 计划.csv --row 行号，或 --account 账号（只用一种）");
  if (!byRow) return std::nullopt;
  if (cl.orderPlan.isEmpty()) return QStringLiteral("--row 需要 --order 计划.csv");
  bool ok = false;
  cl.orderRow = p.value(QStringLiteral("row")).trimmed().toInt(&ok);
  if (!ok || cl.orderRow < 1)
    return QStringLiteral("--row 的行号%1无效：应为从1起的整数").arg(Quoted(p.value(QStringLiteral("row"))));
  return std::nullopt;
}

}  // namespace

const Subcommand kReleaseCommand{
    QStringLiteral("release"),
    {QStringLiteral("release --order 计划.csv --row 行号"), QStringLiteral("release --account 账号")},
    &DeclareRelease,
    kHistoryOption,
    &FillRelease,
    [](const CommandLine& cl, Io& io, const LinkFactory&) { return Release(cl, io); }};

}  // namespace pw::cli
