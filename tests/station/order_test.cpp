// The order the ports share: which row the next radio gets, what a radio
// already holding a row is, and what the record says an earlier run left.
#include <gtest/gtest.h>

#include <QMutex>
#include <QSet>
#include <QThread>

#include "station/order.h"
#include "station/order_record.h"

namespace pw::station {
namespace {

QList<OrderRow> Rows(int n) {
  QList<OrderRow> rows;
  for (int i = 1; i <= n; ++i) rows.append({i, QStringLiteral("100%1").arg(i), QStringLiteral("708219"), QString(), {}});
  return rows;
}

TEST(Order, TheNextRadioGetsTheFirstRowNeitherVerifiedHeldNorInProgress) {
  struct Case {
    const char* what;
    // States set directly, without take(); a row not named here stays Open.
    QList<std::pair<int, RowState>> before;
    std::optional<int> next;
  };
  const Case cases[] = {
      {"a new order", {}, 1},
      {"the first row being written elsewhere", {{1, RowState::InProgress}}, 2},
      {"verified and held rows are skipped", {{1, RowState::Verified}, {2, RowState::Held}}, 3},
      {"a hole left by a failed row is filled first", {{1, RowState::Verified}, {3, RowState::Verified}}, 2},
      {"nothing left",
       {{1, RowState::Verified}, {2, RowState::Held}, {3, RowState::InProgress}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Order order(Rows(3));
    for (const auto& [row, state] : c.before) order.setState(row, state);
    const auto taken = order.take();
    // An ASSERT, so that a missing row ends the test before taken is dereferenced below.
    ASSERT_EQ(taken.has_value(), c.next.has_value());
    if (c.next) {
      EXPECT_EQ(taken->number, *c.next);
      // take() itself must mark the row, as that is what keeps a second port from getting it.
      EXPECT_EQ(order.state(*c.next), RowState::InProgress);
    }
  }
}

TEST(Order, HowAWriteEndedDecidesWhetherItsRowGoesToTheNextRadio) {
  const struct {
    RowEnd end;
    RowState after;
    std::optional<int> nextTaken;
    // Counts only writes that reached nothing; an unverified one is held, not failed.
    int failed;
  } cases[] = {
      {RowEnd::Verified, RowState::Verified, 2, 0},
      // Nothing reached the radio: the row is the next radio's.
      {RowEnd::NothingWritten, RowState::Open, 1, 1},
      // The radio may hold it: never handed to another one.
      {RowEnd::Unverified, RowState::Held, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.end));
    Order order(Rows(2));
    ASSERT_EQ(order.take()->number, 1);
    order.ended(1, c.end);
    EXPECT_EQ(order.state(1), c.after);
    EXPECT_EQ(order.counts().failed, c.failed);
    // Taking again shows the effect of the new state: after NothingWritten row 1 comes back ahead
    // of the untouched row 2, otherwise row 2 is next.
    EXPECT_EQ(order.take()->number, *c.nextTaken);
  }
}

TEST(Order, TwoPortsNeverTakeTheSameRow) {
  Order order(Rows(400));
  QMutex mutex;
  QList<int> taken;
  QList<QThread*> threads;
  for (int t = 0; t < 8; ++t)
    threads.append(QThread::create([&] {
      // take() is called outside the lock, so the threads really compete inside Order. The mutex
      // guards only the list of results; holding it around take() would hide a race.
      while (const auto row = order.take()) {
        QMutexLocker lock(&mutex);
        taken.append(row->number);
      }
    }));
  // Started only once all eight exist, so that their loops overlap as much as possible.
  for (QThread* t : threads) t->start();
  for (QThread* t : threads) {
    // A QThread must have finished before it is deleted, and once all have been waited for, taken
    // can be read without the lock.
    t->wait();
    delete t;
  }
  // The set drops duplicates, so it is smaller than the list if a row was handed out twice.
  QSet<int> distinct(taken.begin(), taken.end());
  EXPECT_EQ(distinct.size(), taken.size()) << "a row was given twice";
  // Catches the opposite error, a row that no thread got, which the check above would miss.
  EXPECT_EQ(distinct.size(), 400);
}

TEST(Order, ARadioHoldingAnAccountOfTheOrderIsRecognisedUnlessItsRowIsStillOpen) {
  const struct {
    const char* what;
    RowState state;
    // The account read from the radio; only 1002, that of row 2, can match the row whose state is
    // set below.
    QString held;
    bool recognised;
  } cases[] = {
      {"verified", RowState::Verified, "1002", true},
      {"held", RowState::Held, "1002", true},
      {"being written elsewhere", RowState::InProgress, "1002", true},
      {"open: it was never written by this order", RowState::Open, "1002", false},
      {"an account of no row", RowState::Verified, "9999", false},
      {"no account at all", RowState::Verified, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Order order(Rows(3));
    order.setState(2, c.state);
    const auto known = order.recognise(c.held);
    ASSERT_EQ(known.has_value(), c.recognised);
    if (known) {
      EXPECT_EQ(known->first.number, 2);
      // The state comes back with the row, so a caller can tell a verified radio from one that is
      // only held or being written.
      EXPECT_EQ(known->second, c.state);
    }
  }
}

TEST(Order, ANewDealerPasswordIsTriedOnceItsRowWasWritten) {
  QList<OrderRow> rows = Rows(2);
  // Index 0 is row number 1, the row that take() hands out first.
  rows[0].newLogin = QStringLiteral("111111");
  rows[1].login = QStringLiteral("222222");
  Order order(rows);
  // The new password is left out while row 1 is open, since no radio can have got it from this
  // order yet.
  EXPECT_EQ(order.logins(), (QStringList{"708219", "222222"}));
  order.take();
  // It counts from the moment the row is taken, not from a verified end: a write under way may
  // already have changed the radio's password.
  EXPECT_EQ(order.logins(), (QStringList{"708219", "222222", "111111"}));
  // Nothing reached the radio, so the row is open again and its new password leaves the list.
  order.ended(1, RowEnd::NothingWritten);
  EXPECT_EQ(order.logins(), (QStringList{"708219", "222222"}));
}

TEST(Order, SettledOnceNothingCanHappenWithoutTheDealer) {
  Order order(Rows(2));
  EXPECT_FALSE(order.settled());
  order.setState(1, RowState::Verified);
  order.setState(2, RowState::InProgress);
  EXPECT_FALSE(order.settled());
  // Unverified makes the row Held. No port can do more with it, so the order is settled, yet it is
  // not all verified and the held row still counts as left.
  order.ended(2, RowEnd::Unverified);
  EXPECT_TRUE(order.settled());
  EXPECT_FALSE(order.allVerified());
  EXPECT_EQ(order.counts().left(), 1);
}

// 完成, 剩余 and 待确认 share the rows out: a held, partly written or
// refused row waits for the dealer, not in 剩余; 失败 counts failed radios.
TEST(Order, TheCountsShareTheRowsOutAndCountFailedRadios) {
  Order order(Rows(6));
  order.setState(1, RowState::Verified);
  order.setState(2, RowState::Held);
  order.setState(3, RowState::Partial);
  order.take();  // row 4, being written
  order.ended(4, RowEnd::Refused);
  order.take();  // row 5 now, its radio fails with nothing written
  order.ended(5, RowEnd::NothingWritten);
  order.radioFailed();  // a radio that refused the dealer password, no row taken
  EXPECT_EQ(CountsText(order.counts()), QStringLiteral("完成 1，剩余 2，失败 3，待确认 3"));
  EXPECT_EQ(order.counts().left(), 5) << "rows not verified, whatever waits for them";
}

// Leaves time, port and account at their defaults, so the cases differ only in row, page, outcome,
// kind and place in the list.
record::Entry Written(int row, const QString& page, record::Outcome outcome,
                      record::Kind kind = record::Kind::Write) {
  record::Entry e;
  e.orderRow = row;
  e.page = page;
  e.outcome = outcome;
  e.kind = kind;
  return e;
}

TEST(OrderRecord, ARowIsVerifiedOnlyWhenEveryPageItWritesWas) {
  using O = record::Outcome;
  // The pages each row has to write: row 1 needs both verified, row 2 only one. Row 7 is absent,
  // so an entry for it must be ignored.
  const QMap<int, QStringList> pages{{1, {"main", "apn"}}, {2, {"main"}}};
  const struct {
    const char* what;
    // Oldest first: with no times set, position alone makes the second write of row 2 the later
    // one, which lifts it from Held to Verified.
    QList<record::Entry> entries;
    // Open rows are left out, so an empty map means that every row can still be handed out. Row 1
    // with only its main page verified is such a case.
    QMap<int, RowState> states;
  } cases[] = {
      {"nothing recorded", {}, {}},
      {"every page verified", {Written(1, "main", O::Verified), Written(1, "apn", O::Verified)},
       {{1, RowState::Verified}}},
      {"one page of two", {Written(1, "main", O::Verified)}, {}},
      {"a page unverified", {Written(1, "main", O::Verified), Written(1, "apn", O::Unverified)},
       {{1, RowState::Held}}},
      {"unverified, then verified by a later write",
       {Written(2, "main", O::Unverified), Written(2, "main", O::Verified)}, {{2, RowState::Verified}}},
      {"a failed write leaves the row open", {Written(2, "main", O::Failed)}, {}},
      {"a backup read is no write", {Written(2, "main", O::Read, record::Kind::Backup)}, {}},
      {"a row the plan no longer has", {Written(7, "main", O::Verified)}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RowStatesFromRecord(c.entries, pages), c.states);
  }
}

}  // namespace
}  // namespace pw::station
