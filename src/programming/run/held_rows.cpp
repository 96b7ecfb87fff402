/*
 * Lists the rows of an order that wait for the dealer, and settles one of them with the radio on a
 * cable. The check goes from what costs nothing to what touches the radio: the row itself, the
 * port, a look, the account, the order's offer, and last the write. Each step that fails returns
 * at once with a text for the dealer, so the write is reached only by a radio that holds the row's
 * account and was offered that very row.
 */
#include "programming/run/held_rows.h"

namespace pw::programming {

record::Result<QList<record::RowClaim>> HeldRows(record::Store& store, const QString& order,
                                                 const record::RowTaker& us) {
  auto rows = store.rows(order);
  // A store that cannot be read is returned as its error: an empty list would say that no row is
  // waiting.
  if (auto* e = std::get_if<record::StoreError>(&rows)) return *e;
  QList<record::RowClaim> held;
  for (const record::RowClaim& c : std::get<QList<record::RowClaim>>(rows)) {
    const bool waits = c.hold == record::RowHold::Pending || c.hold == record::RowHold::Partial ||
                       (c.hold == record::RowHold::Writing && !record::RowWriterRunning(c, us));
    if (waits) held.append(c);
  }
  return held;
}

// The result is true in two cases: the offer says the row is already done, or the write made here
// ends verified.
station::RowCheck CheckHeldRow(station::Order& order, const station::HandsFactory& hands, int row,
                               const QString& port, const QString& label) {
  const std::optional<station::OrderRow> wanted = order.row(row);
  if (!wanted) return {false, QStringLiteral("订单中没有第%1行").arg(row)};
  // Added to those refusals after which the dealer can try again with another radio or give the
  // row up.
  const QString again = QStringLiteral("第%1行仍待确认：接上持有它的对讲机再按“确认”，对讲机已不在时按“放弃”").arg(row);
  // A row without an account cannot be told on a radio: its own radio is
  // known only by its label, which a read does not show.
  if (wanted->account.isEmpty())
    return {false, QStringLiteral("第%1行没有账号，读取对讲机认不出它。%2").arg(row).arg(again)};
  // An empty factory and a factory that returns null end the same way, as a port that cannot be
  // used.
  std::unique_ptr<station::PortHands> on = hands ? hands(port) : nullptr;
  if (!on) return {false, QStringLiteral("串口 %1 不能使用").arg(port)};
  const station::Look look = on->look(order.logins());
  switch (look.answer) {
    case station::Look::Answer::Nobody:
      // Nobody covers two cases: noPort holds a reason when the port did not open, and is empty
      // when it opened but no radio answered.
      if (!look.noPort.isEmpty()) return {false, QStringLiteral("串口 %1 打不开：%2").arg(port, look.noPort)};
      return {false, QStringLiteral("串口 %1 上没有对讲机回答。%2").arg(port, again)};
    case station::Look::Answer::Refused:
      return {false, QStringLiteral("串口 %1 上的对讲机没有读出（%2）。%3").arg(port, look.message, again)};
    case station::Look::Answer::Read: break;
  }
  // Compared before the order is asked for an offer, so a radio with another account takes no row.
  if (look.account != wanted->account)
    return {false, QStringLiteral("串口 %1 上的对讲机持有账号 %2，不是第%3行的 %4：它没有这一行，没有写入任何内容。%5")
                       .arg(port, look.account.isEmpty() ? QStringLiteral("（空）") : look.account)
                       .arg(row)
                       .arg(wanted->account, again)};
  if (!label.isEmpty()) on->useLabel(label);
  const station::Offer offer = on->offer(order, look, label);
  // Only Write leaves this switch. From there the offered row has to be given back with putBack or
  // closed with ended.
  switch (offer.what) {
    case station::Offer::What::Done:
      return {true, QStringLiteral("第%1行已写入并校验：这台对讲机持有账号 %2").arg(row).arg(wanted->account)};
    case station::Offer::What::HeldElsewhere:
      return {false, QStringLiteral("第%1行正在别的串口或工位上写入：请等它结束").arg(row)};
    case station::Offer::What::RecordDown:
      return {false, offer.text};
    case station::Offer::What::NoRow:
      return {false, QStringLiteral("编程记录没有把第%1行交给这台对讲机。%2").arg(row).arg(again)};
    case station::Offer::What::Write: break;
  }
  // Asked about row 5 and offered row 7, this puts row 7 back and returns false before write is
  // reached.
  if (offer.row.number != row) {
    // The radio is another row's: nothing of this one is written to it.
    on->putBack(order, offer.row);
    return {false, QStringLiteral("这台对讲机属于第%1行，不是第%2行。%3").arg(offer.row.number).arg(row).arg(again)};
  }
  // Affects the wording alone: with 2 pages done earlier the text says the missing pages were
  // added, with 0 that the row was written and verified.
  const int before = int(offer.row.donePages.size());
  const station::Written written = on->write(offer.row, [](const QString&) {});
  // Called whatever the write's result and before it is judged, so the order hears of failed
  // writes too.
  on->ended(order, offer.row, written);
  if (written.end == station::RowEnd::Verified)
    return {true, before > 0 ? QStringLiteral("第%1行已校验：这台对讲机持有账号 %2，没有写完的页面已补写并校验")
                                   .arg(row)
                                   .arg(wanted->account)
                             : QStringLiteral("第%1行已写入并校验：这台对讲机持有账号 %2").arg(row).arg(wanted->account)};
  return {false, QStringLiteral("第%1行没有校验：%2").arg(row).arg(written.message)};
}

}  // namespace pw::programming
