#include "station/order.h"

namespace pw::station {

Order::Order(const QList<OrderRow>& rows) : rows_(rows) {
  for (int i = 0; i < rows_.size(); ++i) {
    states_.append(RowState::Open);
    prior_.append(RowState::Open);
    here_.append(false);
    done_.append(rows_[i].donePages);
    refused_.append(false);
  }
}

// Takes no lock: the callers already hold mutex_. The number is the row's own, not its index.
int Order::indexOf(int number) const {
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_[i].number == number) return i;
  return -1;
}

void Order::setState(int number, RowState state, const QStringList& donePages) {
  QMutexLocker lock(&mutex_);
  const int i = indexOf(number);
  if (i < 0) return;
  states_[i] = state;
  done_[i] = donePages;
}

void Order::follow(const QMap<int, std::pair<RowState, QStringList>>& states) {
  QMutexLocker lock(&mutex_);
  for (int i = 0; i < rows_.size(); ++i) {
    // A row a port here is taking or writing is that port's to settle.
    if (here_[i]) continue;
    const auto it = states.constFind(rows_[i].number);
    if (it == states.cend()) {
      // Free in the record: released by the dealer, or given back. A row
      // refused here stays so for this run, whatever another station's try
      // of it left meanwhile: the same refusal would follow.
      if (refused_[i]) {
        states_[i] = RowState::Refused;
      } else if (states_[i] != RowState::Refused) {
        states_[i] = RowState::Open;
        done_[i].clear();
      }
      continue;
    }
    states_[i] = it->first;
    done_[i] = it->second;
  }
}

OrderRow Order::takeAt(int i) {
  prior_[i] = states_[i];
  states_[i] = RowState::InProgress;
  here_[i] = true;
  done_[i].clear();
  OrderRow row = rows_[i];
  row.donePages.clear();
  return row;
}

std::optional<OrderRow> Order::take() {
  QMutexLocker lock(&mutex_);
  for (int i = 0; i < rows_.size(); ++i)
    if (states_[i] == RowState::Open) return takeAt(i);
  return std::nullopt;
}

std::optional<OrderRow> Order::takeHeld(const QString& heldAccount) {
  if (heldAccount.isEmpty()) return std::nullopt;
  QMutexLocker lock(&mutex_);
  for (int i = 0; i < rows_.size(); ++i)
    // A row refused here was refused to a radio that did not show its
    // account: this one does.
    if ((states_[i] == RowState::Open || states_[i] == RowState::Refused) && rows_[i].account == heldAccount)
      return takeAt(i);
  return std::nullopt;
}

std::optional<OrderRow> Order::resume(int number) {
  QMutexLocker lock(&mutex_);
  const int i = indexOf(number);
  if (i < 0 || (states_[i] != RowState::Held && states_[i] != RowState::Partial)) return std::nullopt;
  prior_[i] = states_[i];
  states_[i] = RowState::InProgress;
  here_[i] = true;
  OrderRow row = rows_[i];
  row.donePages = done_[i];
  return row;
}

void Order::takenElsewhere(int number) {
  QMutexLocker lock(&mutex_);
  const int i = indexOf(number);
  if (i < 0) return;
  states_[i] = RowState::InProgress;
  here_[i] = false;
}

std::optional<OrderRow> Order::row(int number) const {
  QMutexLocker lock(&mutex_);
  const int i = indexOf(number);
  if (i < 0) return std::nullopt;
  OrderRow row = rows_[i];
  row.donePages = done_[i];
  return row;
}

bool Order::anyHeld() const {
  QMutexLocker lock(&mutex_);
  return states_.contains(RowState::Held) || states_.contains(RowState::Partial);
}

bool Order::anyOpen() const {
  QMutexLocker lock(&mutex_);
  return states_.contains(RowState::Open);
}

void Order::ended(int number, RowEnd end, const QStringList& donePages) {
  QMutexLocker lock(&mutex_);
  const int i = indexOf(number);
  if (i < 0) return;
  here_[i] = false;
  switch (end) {
    case RowEnd::Verified: states_[i] = RowState::Verified; break;
    case RowEnd::NothingWritten:
      ++failed_;
      // A row its radio holds, or may hold, stays that radio's.
      states_[i] = prior_[i];
      break;
    case RowEnd::Unverified: states_[i] = RowState::Held; break;
    case RowEnd::Partial: states_[i] = RowState::Partial; break;
    case RowEnd::Refused:
      ++failed_;
      // Its own radio found again keeps it; a fresh row waits for the dealer.
      states_[i] = prior_[i] == RowState::Open ? RowState::Refused : prior_[i];
      if (states_[i] == RowState::Refused) refused_[i] = true;
      break;
  }
  if (end == RowEnd::Unverified || end == RowEnd::Partial) done_[i] = donePages;
}

void Order::radioFailed() {
  QMutexLocker lock(&mutex_);
  ++failed_;
}

QString CountsText(const OrderCounts& c) {
  return QStringLiteral("完成 %1，剩余 %2，失败 %3，待确认 %4").arg(c.verified).arg(c.remaining()).arg(c.failed).arg(c.pending());
}

void Order::putBack(int number) {
  QMutexLocker lock(&mutex_);
  const int i = indexOf(number);
  if (i < 0 || states_[i] != RowState::InProgress) return;
  states_[i] = prior_[i];
  here_[i] = false;
}

std::optional<std::pair<OrderRow, RowState>> Order::recognise(const QString& heldAccount) const {
  // Without this, a row with an empty account could match a radio that holds none.
  if (heldAccount.isEmpty()) return std::nullopt;
  QMutexLocker lock(&mutex_);
  for (int i = 0; i < rows_.size(); ++i)
    if (states_[i] != RowState::Open && rows_[i].account == heldAccount) return std::pair{rows_[i], states_[i]};
  return std::nullopt;
}

QStringList Order::logins() const {
  QMutexLocker lock(&mutex_);
  QStringList out;
  for (const OrderRow& row : rows_)
    if (!out.contains(row.login)) out.append(row.login);
  // A radio whose write set a new password answers only to that one.
  for (int i = 0; i < rows_.size(); ++i)
    if (states_[i] != RowState::Open && !rows_[i].newLogin.isEmpty() && !out.contains(rows_[i].newLogin))
      out.append(rows_[i].newLogin);
  return out;
}

OrderCounts Order::counts() const {
  QMutexLocker lock(&mutex_);
  OrderCounts c;
  c.rows = int(rows_.size());
  c.failed = failed_;
  for (RowState s : states_) {
    if (s == RowState::Verified) ++c.verified;
    if (s == RowState::Held || s == RowState::Partial) ++c.held;
    if (s == RowState::Refused) ++c.refused;
    if (s == RowState::InProgress) ++c.inProgress;
  }
  return c;
}

RowState Order::state(int number) const {
  QMutexLocker lock(&mutex_);
  const int i = indexOf(number);
  return i < 0 ? RowState::Open : states_[i];
}

// Held counts as settled, and an order without rows is settled too.
bool Order::settled() const {
  QMutexLocker lock(&mutex_);
  for (RowState s : states_)
    if (s == RowState::Open || s == RowState::InProgress) return false;
  return true;
}

bool Order::allVerified() const {
  QMutexLocker lock(&mutex_);
  for (RowState s : states_)
    if (s != RowState::Verified) return false;
  return true;
}

}  // namespace pw::station
