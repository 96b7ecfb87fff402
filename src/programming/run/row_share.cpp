#include "programming/run/row_share.h"

#include <QDateTime>
#include <QUuid>

namespace pw::programming {
namespace {

QString NewToken() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

template <typename T>
bool Failed(const record::Result<T>& result, record::StoreError* error) {
  if (const auto* e = std::get_if<record::StoreError>(&result)) {
    if (error) *error = *e;
    return true;
  }
  return false;
}

}  // namespace

station::RowState RowStateOf(const record::RowClaim& claim, const record::RowTaker& us) {
  switch (claim.hold) {
    case record::RowHold::Verified: return station::RowState::Verified;
    case record::RowHold::Pending: return station::RowState::Held;
    case record::RowHold::Partial: return station::RowState::Partial;
    case record::RowHold::Writing:
      // Left mid-write by a process that is gone: the radio may hold it.
      return record::RowWriterRunning(claim, us) ? station::RowState::InProgress : station::RowState::Held;
  }
  return station::RowState::Held;
}

RowShare::RowShare(QString order, record::RowTaker us, QString port, record::Device device)
    : order_(std::move(order)), us_(std::move(us)), port_(std::move(port)), device_(std::move(device)) {}

record::RowClaim RowShare::newClaim(const station::OrderRow& row, const QString& label) const {
  record::RowClaim c;
  c.order = order_;
  c.row = row.number;
  c.account = row.account;
  c.hold = record::RowHold::Writing;
  c.station = us_.station;
  c.port = port_;
  c.pid = us_.pid;
  c.token = NewToken();
  c.label = label;
  c.time = QDateTime::currentDateTimeUtc();
  return c;
}

bool RowShare::follow(record::Store& store, station::Order& order, record::StoreError* error) {
  auto rows = store.rows(order_);
  if (Failed(rows, error)) return false;
  QMap<int, std::pair<station::RowState, QStringList>> states;
  for (const record::RowClaim& c : std::get<QList<record::RowClaim>>(rows))
    states.insert(c.row, {RowStateOf(c, us_), c.pages});
  order.follow(states);
  return true;
}

station::Offer RowShare::offer(record::Store& store, station::Order& order, const station::Look& look,
                               const QString& label, record::StoreError* error) {
  station::Offer offer;
  const auto down = [&] {
    offer = station::Offer{};
    offer.what = station::Offer::What::RecordDown;
    if (error) offer.text = error->message;
    return offer;
  };
  if (!flush(store, error)) return down();
  auto found = store.rows(order_);
  if (Failed(found, error)) return down();
  const QList<record::RowClaim> rows = std::get<QList<record::RowClaim>>(found);
  QMap<int, std::pair<station::RowState, QStringList>> states;
  for (const record::RowClaim& c : rows) states.insert(c.row, {RowStateOf(c, us_), c.pages});
  order.follow(states);

  const record::RowClaim* held = record::RowOfRadio(rows, look.account, label);
  const record::RadioStep step = record::DecideRadio(held, held && record::RowWriterRunning(*held, us_));
  if (held) {
    const std::optional<station::OrderRow> row = order.row(held->row);
    if (!row) {
      // A row of this order that the plan no longer has: this radio holds
      // something of the order all the same, and gets nothing more.
      offer.what = station::Offer::What::HeldElsewhere;
      offer.row.number = held->row;
      offer.row.account = held->account;
      return offer;
    }
    offer.row = *row;
    switch (step) {
      case record::RadioStep::Done: offer.what = station::Offer::What::Done; return offer;
      case record::RadioStep::BeingWritten:
      case record::RadioStep::FreeRow: offer.what = station::Offer::What::HeldElsewhere; return offer;
      case record::RadioStep::Resume: break;
    }
    const std::optional<station::OrderRow> resumed = order.resume(held->row);
    if (!resumed) {
      offer.what = station::Offer::What::HeldElsewhere;
      return offer;
    }
    record::RowClaim mine = *held;
    mine.station = us_.station;
    mine.port = port_;
    mine.pid = us_.pid;
    mine.token = NewToken();
    if (!label.isEmpty()) mine.label = label;
    mine.hold = record::RowHold::Writing;
    mine.time = QDateTime::currentDateTimeUtc();
    auto taken = store.updateRow(mine, held->token);
    if (Failed(taken, error)) {
      order.putBack(held->row);
      return down();
    }
    if (!std::get<bool>(taken)) {
      // Another port or station found it first.
      order.putBack(held->row);
      offer.what = station::Offer::What::HeldElsewhere;
      return offer;
    }
    mine_.insert(held->row, Mine{mine, *held});
    offer.what = station::Offer::What::Write;
    offer.row = *resumed;
    offer.resumed = true;
    return offer;
  }

  // A free row: its own when it holds one's account already, else the first
  // that nobody holds, here or at another station.
  bool ownFirst = true;
  for (;;) {
    std::optional<station::OrderRow> row = ownFirst ? order.takeHeld(look.account) : std::nullopt;
    ownFirst = false;
    if (!row) row = order.take();
    if (!row) {
      offer.what = station::Offer::What::NoRow;
      return offer;
    }
    const record::RowClaim mine = newClaim(*row, label);
    auto taken = store.takeRow(mine);
    if (Failed(taken, error)) {
      order.putBack(row->number);
      return down();
    }
    if (!std::get<bool>(taken)) {
      order.takenElsewhere(row->number);
      continue;
    }
    mine_.insert(row->number, Mine{mine, std::nullopt});
    offer.what = station::Offer::What::Write;
    offer.row = *row;
    return offer;
  }
}

bool RowShare::apply(record::Store& store, const Later& change, record::StoreError* error) {
  const record::RowClaim& c = change.claim;
  if (change.release) {
    auto released = store.releaseRow(c.order, c.row, c.token);
    return !Failed(released, error);
  }
  // A change the record refuses (the dealer released the row meanwhile) is
  // not forced on it.
  auto updated = store.updateRow(c, c.token);
  if (Failed(updated, error)) return false;
  if (change.confirmAccount && std::get<bool>(updated) && !c.account.isEmpty()) {
    record::Claim account;
    account.account = c.account;
    account.station = us_.station;
    account.port = port_;
    account.device = device_;
    account.time = QDateTime::currentDateTimeUtc();
    account.token = NewToken();
    account.state = record::ClaimState::Verified;
    account.pid = us_.pid;
    auto claimed = store.claim(account, record::ClaimMode::Reassign);
    if (Failed(claimed, error)) return false;
  }
  return true;
}

bool RowShare::settle(record::Store* store, Later change, record::StoreError* error) {
  // Changes keep their order: those kept back go first, and one the record
  // still does not take holds back those after it (and says why).
  if (!store || !flush(*store, error) || !apply(*store, change, error)) {
    later_.append(std::move(change));
    return false;
  }
  return true;
}

bool RowShare::flush(record::Store& store, record::StoreError* error) {
  while (!later_.isEmpty()) {
    if (!apply(store, later_.first(), error)) return false;
    later_.removeFirst();
  }
  return true;
}

bool RowShare::ended(record::Store* store, station::Order& order, const station::OrderRow& row,
                     const station::Written& written, record::StoreError* error) {
  order.ended(row.number, written.end, written.donePages);
  const auto it = mine_.constFind(row.number);
  if (it == mine_.cend()) return true;
  const Mine mine = *it;
  mine_.remove(row.number);
  Later change{mine.claim, false, false};
  change.claim.time = QDateTime::currentDateTimeUtc();
  switch (written.end) {
    case station::RowEnd::Verified:
      change.claim.hold = record::RowHold::Verified;
      change.claim.pages = written.donePages;
      // The write's own record confirmed its account claim, unless the
      // record failed under it: said again with the row, which costs one
      // statement after the radio is done.
      change.confirmAccount = true;
      break;
    case station::RowEnd::Unverified:
      change.claim.hold = record::RowHold::Pending;
      change.claim.pages = written.donePages;
      break;
    case station::RowEnd::Partial:
      change.claim.hold = record::RowHold::Partial;
      change.claim.pages = written.donePages;
      break;
    case station::RowEnd::NothingWritten:
    case station::RowEnd::Refused:
      if (!mine.before) {
        change.release = true;
        break;
      }
      // Found again and nothing more reached it: its radio holds what it held.
      change.claim.hold = mine.before->hold == record::RowHold::Writing ? record::RowHold::Pending : mine.before->hold;
      change.claim.pages = mine.before->pages;
      break;
  }
  return settle(store, change, error);
}

bool RowShare::putBack(record::Store* store, station::Order& order, const station::OrderRow& row,
                       record::StoreError* error) {
  order.putBack(row.number);
  const auto it = mine_.constFind(row.number);
  if (it == mine_.cend()) return true;
  const Mine mine = *it;
  mine_.remove(row.number);
  Later change{mine.before ? *mine.before : mine.claim, !mine.before, false};
  // Given back as it was: under this port's token, which holds it now.
  change.claim.token = mine.claim.token;
  return settle(store, change, error);
}

}  // namespace pw::programming
