#pragma once
// An order: one row per radio, and where each row stands. Rows are handed out
// under one lock, so two ports never take the same row; a failed row goes
// back to the order, an unverified one is held for the dealer (the radio may
// hold it). Callable from every port's thread.

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace pw::station {

struct OrderRow {
  int number = 0;   // 1 for the plan's first row
  QString account;  // what tells its radio apart afterwards; may be empty
  QString login;    // the dealer password it logs in with
  QString newLogin;  // the dealer password its write sets; empty: unchanged
};

enum class RowState { Open, InProgress, Verified, Held };

struct OrderCounts {
  int rows = 0;
  int verified = 0;  // this run and before
  int held = 0;      // written, never verified
  int failed = 0;    // write attempts that ended with nothing written (their rows went back)
  int inProgress = 0;
  int left() const { return rows - verified; }
};

// How a row's write ended, as the order sees it.
enum class RowEnd { Verified, NothingWritten, Unverified };

class Order {
 public:
  explicit Order(const QList<OrderRow>& rows);

  // At start, from the record: what earlier runs of this order left.
  void setState(int number, RowState state);

  // The first row neither verified, held nor in progress, now in progress.
  std::optional<OrderRow> take();
  void ended(int number, RowEnd end);
  // A row taken and not written (its radio was stopped before): open again,
  // no failed write counted.
  void putBack(int number);

  // The row whose account the radio holds, when that row is verified, held
  // or being written: such a radio is never given another row. A radio
  // holding no account of the order is not recognised.
  std::optional<std::pair<OrderRow, RowState>> recognise(const QString& heldAccount) const;

  // The dealer passwords to try on a radio, the rows' own first, then those
  // the writes so far may have set.
  QStringList logins() const;

  OrderCounts counts() const;
  RowState state(int number) const;
  // Nothing more can happen without the dealer: every row verified or held,
  // none in progress.
  bool settled() const;
  bool allVerified() const;

 private:
  int indexOf(int number) const;

  mutable QMutex mutex_;
  QList<OrderRow> rows_;
  QList<RowState> states_;
  int failed_ = 0;
};

}  // namespace pw::station
