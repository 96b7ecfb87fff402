/*
 * Hands out an order's rows one at a time and tracks how far each has come. take() marks an open
 * row InProgress; ended() or putBack() then settles it or opens it again. states_ runs parallel to
 * rows_, index for index, and the methods lock mutex_ before they read or change it, so several
 * threads can share one order.
 */
#include "station/order.h"

namespace pw::station {

Order::Order(const QList<OrderRow>& rows) : rows_(rows) {
  for (int i = 0; i < rows_.size(); ++i) states_.append(RowState::Open);
}

// Takes no lock: the callers already hold mutex_. The number is the row's own, not its index.
int Order::indexOf(int number) const {
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_[i].number == number) return i;
  return -1;
}

void Order::setState(int number, RowState state) {
  QMutexLocker lock(&mutex_);
  const int i = indexOf(number);
  if (i >= 0) states_[i] = state;
}

std::optional<OrderRow> Order::take() {
  QMutexLocker lock(&mutex_);
  for (int i = 0; i < rows_.size(); ++i)
    if (states_[i] == RowState::Open) {
      states_[i] = RowState::InProgress;
      return rows_[i];
    }
  return std::nullopt;
}

void Order::ended(int number, RowEnd end) {
  QMutexLocker lock(&mutex_);
  const int i = indexOf(number);
  if (i < 0) return;
  switch (end) {
    case RowEnd::Verified: states_[i] = RowState::Verified; break;
    case RowEnd::NothingWritten:
      // take() scans from the top, so this row is handed out again before open rows below it.
      // failed_ counts attempts: a row that fails twice adds 2.
      states_[i] = RowState::Open;
      ++failed_;
      break;
    case RowEnd::Unverified: states_[i] = RowState::Held; break;
  }
}

void Order::putBack(int number) {
  QMutexLocker lock(&mutex_);
  const int i = indexOf(number);
  // A row that has already ended keeps its state.
  if (i >= 0 && states_[i] == RowState::InProgress) states_[i] = RowState::Open;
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
    if (s == RowState::Held) ++c.held;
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
