#pragma once
// An order: one row per radio, and where each row stands as this program
// knows it. Rows are handed out under one lock, so two ports never take the
// same row; a failed row goes back to the order, an unverified one is held
// for the dealer (the radio may hold it), a partly written one waits for its
// own radio. Where a record is kept, it is the record that shares the rows
// out between stations (the ports' hands), and this copy follows it.
// Callable from every port's thread.

#include <QList>
#include <QMap>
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
  // The pages (the record's words) its radio holds verified already: a
  // radio found again gets only the others.
  QStringList donePages;
};

// Held: written and not verified, the radio may hold it. Partial: some pages
// verified, a later one failed with nothing sent: its radio holds part of it.
// Refused: the record gives its account to no radio (another holds it or may
// hold it); it waits for the dealer, as a held row does.
enum class RowState { Open, InProgress, Verified, Held, Partial, Refused };

struct OrderCounts {
  int rows = 0;
  int verified = 0;  // this run and before
  int held = 0;      // written, never verified, or written in part
  // Radios that failed with nothing written: their rows went back (or were
  // refused), or they got none (the dealer password refused, a label refused).
  int failed = 0;
  int refused = 0;   // rows whose account the record gives to no radio
  int inProgress = 0;
  // Rows not verified, whatever waits for them.
  int left() const { return rows - verified; }
  // 剩余: rows still to be given to a radio or being written.
  int remaining() const { return rows - verified - pending(); }
  // 待确认: rows that wait for the dealer (held, written in part, refused).
  int pending() const { return held + refused; }
};

// "完成 N，剩余 N，失败 N，待确认 N": 完成, 剩余 and 待确认 share the rows out
// between them; 失败 counts radios.
QString CountsText(const OrderCounts& counts);

// How a row's write ended, as the order sees it.
enum class RowEnd { Verified, NothingWritten, Unverified, Partial, Refused };

class Order {
 public:
  explicit Order(const QList<OrderRow>& rows);

  // From the record: what earlier runs, or other stations, left.
  void setState(int number, RowState state, const QStringList& donePages = {});
  // Every row as the record has it now (missing: free). A row a port of this
  // program has just taken, not yet in the record, stays taken.
  void follow(const QMap<int, std::pair<RowState, QStringList>>& states);

  // The first row neither verified, held nor in progress, now in progress.
  std::optional<OrderRow> take();
  // The free row whose account the radio holds already (a row released,
  // or given back, while its radio kept it, or refused here to another
  // radio), now in progress: that radio gets no other.
  std::optional<OrderRow> takeHeld(const QString& heldAccount);
  // `donePages`: the pages its radio holds verified now (Partial, Unverified).
  void ended(int number, RowEnd end, const QStringList& donePages = {});
  // A row taken and not written (its radio was stopped before): as it was
  // before (open, or its radio's), no failed write counted.
  void putBack(int number);
  // A radio failed without a row's write ending (the dealer password
  // refused, its label refused): counted in `failed`.
  void radioFailed();

  // The row whose account the radio holds, when that row is verified, held,
  // written in part or being written: such a radio is never given another
  // row. A radio holding no account of the order is not recognised.
  std::optional<std::pair<OrderRow, RowState>> recognise(const QString& heldAccount) const;
  // The held or partly written row `number` goes back to its radio, found
  // again: now in progress, with the pages that radio holds already.
  std::optional<OrderRow> resume(int number);
  // Some row is free to be taken.
  bool anyOpen() const;
  // Some row is held or written in part: it waits for its radio.
  bool anyHeld() const;
  // The row taken was taken meanwhile by another station: in progress there
  // (until the record says otherwise), not here.
  void takenElsewhere(int number);
  std::optional<OrderRow> row(int number) const;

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
  // Row i (under the lock) now in progress here, from whatever state it had.
  OrderRow takeAt(int i);

  mutable QMutex mutex_;
  QList<OrderRow> rows_;
  QList<RowState> states_;
  QList<RowState> prior_;    // per row in progress: its state before it was taken
  QList<bool> here_;         // per row: taken by a port of this program, not yet ended
  QList<QStringList> done_;  // per row: the pages its radio holds verified
  QList<bool> refused_;      // per row: a write of it here was refused, this run
  int failed_ = 0;
};

}  // namespace pw::station
