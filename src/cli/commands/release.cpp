// pocwriter-cli release: the dealer's word that the radio a write may have
// reached is gone, so that its row of an order, or its account, is free
// again. Only what nobody verified is released, never while its writer runs,
// and the record keeps who released it.
#include "cli/commands/commands.h"
#include "cli/commands/common.h"
#include "cli/commands/options.h"
#include "cli/commands/subcommand.h"
#include "cli/files/settings_text.h"
#include "cli/run/record_choice.h"
#include "pages/common/value_excerpt.h"
#include "programming/run/row_release.h"
#include "station/order_record.h"

namespace pw::cli {

int Release(const CommandLine& cl, Io& io) {
  auto chosen = ChooseRecord(cl, io, RecordKeeper::Purpose::Consult);
  if (auto* r = std::get_if<RecordRefusal>(&chosen)) return Fail(io, r->code, r->message);
  RecordKeeper& keeper = *std::get<std::unique_ptr<RecordKeeper>>(chosen);
  if (!keeper.store()) return Fail(io, kExitNotRecorded, keeper.failure());
  const programming::Releaser who{keeper.station(), keeper.osUser()};
  const programming::Released released =
      cl.orderPlan.isEmpty()
          ? programming::ReleaseAccount(*keeper.store(), who, cl.account)
          : programming::ReleaseOrderRow(*keeper.store(), who, station::OrderId(cl.orderPlan), cl.orderRow,
                                         cl.orderPlan);
  if (auto* refused = std::get_if<RecordRefusal>(&released)) return Fail(io, refused->code, refused->message);
  io.err(std::get<QString>(released) + QLatin1Char('\n'));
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
