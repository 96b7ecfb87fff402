/*
 * Frees an account, or a row of an order together with its account, and appends an entry saying
 * who did so. Both ways read the standing claims first, refuse what is verified or found to be
 * still in writing, release the rest and then write the entry; GiveUpAccount does the account's
 * part for both. The token read with a claim is handed back at its release, so it has to come from
 * the same reading that was checked. Trouble with the store gives kExitNotRecorded, a claim that
 * may not be given up kExitRefused.
 */
#include "programming/run/row_release.h"

#include <QDateTime>

#include "record/entry_from_page.h"
#include "record/process_running.h"
#include "record/row_decision.h"

namespace pw::programming {
namespace {

QString Shown(const QDateTime& time) { return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The release as an entry: who gave what up, where it had been written.
record::Entry ReleaseEntry(const Releaser& who, const QString& port, const QString& account, const QString& message) {
  record::Entry e;
  e.time = QDateTime::currentDateTimeUtc();
  e.station = who.station;
  e.osUser = who.osUser;
  e.port = port;
  e.page = page_name::kMain;
  e.kind = record::Kind::Release;
  e.outcome = record::Outcome::Released;
  e.message = message;
  e.account = account;
  return e;
}

// The account's claim, when it waits for a radio nobody verified: given up
// (`releasedFrom` says where it had been written). The refusal when it may not be.
std::optional<RecordRefusal> GiveUpAccount(record::Store& store, const Releaser& who, const QString& account,
                                           bool mustExist, QString* releasedFrom) {
  auto standing = store.claims(account);
  if (auto* e = std::get_if<record::StoreError>(&standing)) return RecordRefusal{kExitNotRecorded, e->message};
  const QList<record::Claim> claims = std::get<QList<record::Claim>>(standing);
  // A row's account may have no claim left, which ReleaseOrderRow takes as nothing to do;
  // ReleaseAccount has nothing else to release and refuses.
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
  // The process is looked up just for claims of the releasing station, as a process id means
  // something on its own machine alone. With self 4120, a claim by 4120 passes without the lookup,
  // while one by 5000 is refused as long as 5000 runs. A self of 0 exempts no process.
  if (c.station == who.station && c.pid > 0 && c.pid != who.self && record::ProcessRunning(c.pid))
    return RecordRefusal{kExitRefused, QStringLiteral("账号 %1 正由进程 %2 写入（工位 %3 串口 %4），不能撤销：请等它结束")
                                           .arg(account, QString::number(c.pid), c.station, c.port)};
  if (auto e = store.release(account, c.token)) return RecordRefusal{kExitNotRecorded, e->message};
  *releasedFrom = QStringLiteral("工位 %1 串口 %2，%3").arg(c.station, c.port, Shown(c.time));
  return std::nullopt;
}

}  // namespace

Released ReleaseAccount(record::Store& store, const Releaser& who, const QString& account) {
  QString from;
  if (const auto refused = GiveUpAccount(store, who, account, true, &from)) return *refused;
  record::Entry entry = ReleaseEntry(
      who, QString(), account,
      QStringLiteral("撤销账号 %1 的登记（此前在%2写入，没有校验）：那台对讲机已不在").arg(account, from));
  // Appended after the release, so that no entry tells of a release that did not happen.
  if (auto e = store.append(entry)) return RecordRefusal{kExitNotRecorded, e->message};
  return entry.message;
}

Released ReleaseOrderRow(record::Store& store, const Releaser& who, const QString& order, int row,
                         const QString& planShown) {
  auto rows = store.rows(order);
  if (auto* e = std::get_if<record::StoreError>(&rows)) return RecordRefusal{kExitNotRecorded, e->message};
  std::optional<record::RowClaim> claim;
  // Should the row occur more than once, the last claim read is the one that counts.
  for (const record::RowClaim& c : std::get<QList<record::RowClaim>>(rows))
    if (c.row == row) claim = c;
  if (!claim)
    return RecordRefusal{kExitRefused,
                         QStringLiteral("计划 %1 的第%2行在编程记录中没有登记（没有写入，或已撤销），没有可撤销的")
                             .arg(planShown)
                             .arg(row)};
  // The row check gets 0 in place of who.self, so it is not told which process is releasing,
  // whereas GiveUpAccount does compare with who.self.
  const record::RowTaker us{who.station, 0};
  if (claim->hold == record::RowHold::Verified)
    return RecordRefusal{kExitRefused,
                         QStringLiteral("第%1行已写入并校验（工位 %2 串口 %3，%4），不能撤销：那台对讲机持有这一行")
                             .arg(row)
                             .arg(claim->station, claim->port, Shown(claim->time))};
  if (claim->hold == record::RowHold::Writing && record::RowWriterRunning(*claim, us))
    return RecordRefusal{
        kExitRefused,
        QStringLiteral("第%1行正在工位 %2 串口 %3 上写入，不能撤销：请等它结束").arg(row).arg(claim->station, claim->port)};
  // The account first: a row freed while its account still waited would be
  // refused on every radio.
  QString from;
  if (!claim->account.isEmpty())
    if (const auto refused = GiveUpAccount(store, who, claim->account, false, &from)) return *refused;
  // Goes by the token read above: when the row has changed since, the answer is false and not a
  // store error, and the dealer is asked to look again.
  auto released = store.releaseRow(order, claim->row, claim->token);
  if (auto* e = std::get_if<record::StoreError>(&released)) return RecordRefusal{kExitNotRecorded, e->message};
  if (!std::get<bool>(released))
    return RecordRefusal{kExitRefused,
                         QStringLiteral("第%1行的登记刚刚被别的工位改动，没有撤销：请再看一次").arg(row)};
  // The text calls a Partial row partly written; a Pending one, and a Writing one whose writer is
  // gone, both read as not verified. A row without an account shows 无 in its place.
  record::Entry entry = ReleaseEntry(
      who, claim->port, claim->account,
      QStringLiteral("撤销第%1行（账号 %2，此前在工位 %3 串口 %4 写入，%5）：那台对讲机已不在，这一行会交给下一台")
          .arg(row)
          .arg(claim->account.isEmpty() ? QStringLiteral("无") : claim->account, claim->station, claim->port,
               claim->hold == record::RowHold::Partial ? QStringLiteral("只写入了一部分")
                                                       : QStringLiteral("没有校验")));
  entry.order = order;
  entry.orderRow = claim->row;
  entry.label = claim->label;
  if (auto e = store.append(entry)) return RecordRefusal{kExitNotRecorded, e->message};
  return entry.message;
}

}  // namespace pw::programming
