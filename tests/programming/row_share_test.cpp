// One port's share of an order's rows, over a real SQLite record: the next
// radio gets the first row nobody holds, a radio holding a row gets that row
// back (its remaining pages only) and no other, a row not written after all
// is left as it was, two stations on one order never take the same row and
// each follows the other's, and what the record could not take while it was
// out of reach is given, in order, once it is back.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <functional>
#include <memory>

#include "app/qt_print.h"
#include "programming/run/row_share.h"
#include "record/record.h"
#include "support/child_processes.h"

namespace pw::programming {
namespace {

using record::RowClaim;
using record::RowHold;
using station::Offer;
using station::Order;
using station::OrderRow;
using station::RowEnd;
using station::RowState;

const QString kOrder = QStringLiteral("/home/dealer/orders/客户A.csv");
const QString kHere = QStringLiteral("柜台1");
const QString kThere = QStringLiteral("柜台2");
const QString kPort = QStringLiteral("/dev/ttyUSB0");
const record::Device kAdapter{"1a86", "7523", "A1", "/dev/serial/by-path/usb-0:2"};
const QString kDown = QStringLiteral("编程记录服务器没有应答");

QList<OrderRow> Rows(int n) {
  QList<OrderRow> rows;
  for (int i = 1; i <= n; ++i) rows.append({i, QStringLiteral("100%1").arg(i), QStringLiteral("708219"), QString(), {}});
  return rows;
}

record::RowTaker Us(const QString& station = kHere) { return {station, QCoreApplication::applicationPid()}; }

station::Look Radio(const QString& account) {
  station::Look look;
  look.answer = station::Look::Answer::Read;
  look.account = account;
  return look;
}

station::Written Ended(RowEnd end, const QStringList& pages = {}) {
  station::Written w;
  w.end = end;
  w.donePages = pages;
  return w;
}

const QStringList kMain{QStringLiteral("main")};
const QStringList kMainApn{QStringLiteral("main"), QStringLiteral("apn")};

// The record's calls, passed on to the real store unless the record is out
// of reach (every call, or the ones named); those that reached it are noted.
class FlakyStore : public record::Store {
 public:
  explicit FlakyStore(record::Store& inner) : inner_(inner) {}
  bool down = false;
  QSet<QString> downFor;
  std::function<void()> afterRows;  // once, after rows() answered
  QStringList calls;

  record::Done append(record::Entry& e) override {
    if (fails("append")) return gone();
    return inner_.append(e);
  }
  record::Result<QList<record::Entry>> find(const record::Query& q) override {
    if (fails("find")) return gone();
    return inner_.find(q);
  }
  record::Result<record::ClaimAnswer> claim(const record::Claim& c, record::ClaimMode m) override {
    if (fails("claim")) return gone();
    calls << QStringLiteral("claim %1 %2").arg(c.account, record::ClaimStateWord(c.state));
    return inner_.claim(c, m);
  }
  record::Result<record::ClaimAnswer> takeOver(const record::Claim& c, const QString& t) override {
    if (fails("takeOver")) return gone();
    return inner_.takeOver(c, t);
  }
  record::Result<bool> confirm(const QString& a, const QString& t) override {
    if (fails("confirm")) return gone();
    return inner_.confirm(a, t);
  }
  record::Done release(const QString& a, const QString& t) override {
    if (fails("release")) return gone();
    return inner_.release(a, t);
  }
  record::Result<QList<record::Claim>> claims(const QString& a) override {
    if (fails("claims")) return gone();
    return inner_.claims(a);
  }
  record::Result<QList<RowClaim>> rows(const QString& o) override {
    if (fails("rows")) return gone();
    auto answer = inner_.rows(o);
    if (afterRows) std::exchange(afterRows, nullptr)();
    return answer;
  }
  record::Result<bool> takeRow(const RowClaim& c) override {
    if (fails("takeRow")) return gone();
    calls << QStringLiteral("takeRow %1").arg(c.row);
    return inner_.takeRow(c);
  }
  record::Result<bool> updateRow(const RowClaim& c, const QString& t) override {
    if (fails("updateRow")) return gone();
    calls << QStringLiteral("updateRow %1 %2").arg(c.row).arg(record::RowHoldWord(c.hold));
    return inner_.updateRow(c, t);
  }
  record::Result<bool> releaseRow(const QString& o, int r, const QString& t) override {
    if (fails("releaseRow")) return gone();
    calls << QStringLiteral("releaseRow %1").arg(r);
    return inner_.releaseRow(o, r, t);
  }
  record::Result<int> purgeBefore(const QDateTime& b) override {
    if (fails("purgeBefore")) return gone();
    return inner_.purgeBefore(b);
  }

 private:
  bool fails(const char* call) const { return down || downFor.contains(QLatin1String(call)); }
  static record::StoreError gone() { return {record::StoreError::Kind::Failed, kDown}; }
  record::Store& inner_;
};

class RowShareTest : public testing::Test {
 protected:
  void SetUp() override {
    store = Open();
    ASSERT_TRUE(store);
  }

  // Another connection to the same record: another station, or a port's own.
  std::unique_ptr<record::Store> Open() const {
    auto opened = record::OpenStore(record::SqliteLocation(dir.filePath(QStringLiteral("history.sqlite"))));
    if (auto* e = std::get_if<record::StoreError>(&opened)) {
      ADD_FAILURE() << e->message.toStdString();
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<record::Store>>(opened));
  }

  // What another station, or an earlier run, left in the record.
  RowClaim Seed(int row, RowHold hold, const QStringList& pages = {}, const QString& station = kThere,
                qint64 pid = 4242, const QString& order = kOrder) {
    RowClaim c;
    c.order = order;
    c.row = row;
    c.account = QStringLiteral("100%1").arg(row);
    c.hold = hold;
    c.pages = pages;
    c.station = station;
    c.port = QStringLiteral("COM3");
    c.pid = pid;
    c.token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    c.time = QDateTime::currentDateTimeUtc();
    auto taken = store->takeRow(c);
    EXPECT_TRUE(std::holds_alternative<bool>(taken) && std::get<bool>(taken)) << "row " << row;
    return c;
  }

  QList<RowClaim> Held(const QString& order = kOrder) {
    auto r = store->rows(order);
    if (auto* e = std::get_if<record::StoreError>(&r)) {
      ADD_FAILURE() << e->message.toStdString();
      return {};
    }
    return std::get<QList<RowClaim>>(r);
  }
  std::optional<RowClaim> HeldRow(int row, const QString& order = kOrder) {
    for (const RowClaim& c : Held(order))
      if (c.row == row) return c;
    return std::nullopt;
  }

  QTemporaryDir dir;
  std::unique_ptr<record::Store> store;
};

// The rows fresh radios get, one after another until none is left.
QList<int> FreshRadiosGet(RowShare& share, record::Store& store, Order& order) {
  QList<int> got;
  for (;;) {
    record::StoreError error{};
    const Offer offer = share.offer(store, order, Radio(QString()), QString(), &error);
    if (offer.what != Offer::What::Write) {
      EXPECT_EQ(offer.what, Offer::What::NoRow) << offer.text.toStdString();
      return got;
    }
    EXPECT_FALSE(offer.resumed);
    got << offer.row.number;
  }
}

// The first row no station holds, taken in the record under this port's
// name; a radio holding the account of a free row gets that row.
TEST_F(RowShareTest, AFreshRadioGetsTheFirstFreeRowAndARadioHoldingAFreeRowsAccountThatOne) {
  Seed(1, RowHold::Verified, kMainApn);
  Order order(Rows(4));
  RowShare share(kOrder, Us(), kPort, kAdapter);
  record::StoreError error{};

  const Offer first = share.offer(*store, order, Radio(QString()), QStringLiteral("SN-A"), &error);
  ASSERT_EQ(first.what, Offer::What::Write);
  EXPECT_EQ(first.row.number, 2);
  EXPECT_FALSE(first.resumed);
  EXPECT_TRUE(first.row.donePages.isEmpty());
  const auto taken = HeldRow(2);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->hold, RowHold::Writing);
  EXPECT_EQ(taken->account, QStringLiteral("1002"));
  EXPECT_EQ(taken->station, kHere);
  EXPECT_EQ(taken->port, kPort);
  EXPECT_EQ(taken->pid, QCoreApplication::applicationPid());
  EXPECT_EQ(taken->label, QStringLiteral("SN-A"));
  EXPECT_EQ(order.state(1), RowState::Verified) << "the order follows the record";
  EXPECT_EQ(order.state(2), RowState::InProgress);

  const Offer own = share.offer(*store, order, Radio(QStringLiteral("1004")), QString(), &error);
  ASSERT_EQ(own.what, Offer::What::Write);
  EXPECT_EQ(own.row.number, 4);
  EXPECT_FALSE(own.resumed);
  const Offer other = share.offer(*store, order, Radio(QStringLiteral("7777")), QString(), &error);
  ASSERT_EQ(other.what, Offer::What::Write);
  EXPECT_EQ(other.row.number, 3);
  EXPECT_EQ(share.offer(*store, order, Radio(QString()), QString(), &error).what, Offer::What::NoRow);
  EXPECT_EQ(Held().size(), 4);
}

// What a radio found holds decides what it gets: its verified row is done,
// a row being written at another station is not touched, a pending, partly
// written or abandoned row goes back to it with the pages it holds, and any
// other radio gets a free row, never one that a radio may hold.
TEST_F(RowShareTest, ARadioGetsTheRowItHoldsBackWithItsDonePagesAndNothingElse) {
  const qint64 gone = pw::test::EndedProcessId();
  const struct {
    const char* what;
    QString account, label;
    Offer::What offer;
    int row;
    bool resumed;
    QStringList pages;
  } cases[] = {
      {"verified", "1001", "", Offer::What::Done, 1, false, {}},
      {"pending", "1002", "", Offer::What::Write, 2, true, kMain},
      {"pending, another label scanned", "1002", "IMEI-X", Offer::What::Write, 2, true, kMain},
      {"written in part", "1003", "", Offer::What::Write, 3, true, kMainApn},
      {"being written at another station", "1004", "", Offer::What::HeldElsewhere, 4, false, {}},
      {"left mid-write by a process here that is gone", "1005", "", Offer::What::Write, 5, true, kMain},
      {"an account-less pending row, by its label", "", "IMEI-6", Offer::What::Write, 6, true, kMain},
      {"its own free row", "1008", "", Offer::What::Write, 8, false, {}},
      {"a fresh radio", "", "", Offer::What::Write, 7, false, {}},
      {"a radio of no row", "9999", "IMEI-9", Offer::What::Write, 7, false, {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = QStringLiteral("订单%1.csv").arg(++n);
    QList<OrderRow> plan = Rows(8);
    plan[5].account.clear();
    Seed(1, RowHold::Verified, kMainApn, kThere, 4242, name);
    Seed(2, RowHold::Pending, kMain, kThere, 4242, name);
    Seed(3, RowHold::Partial, kMainApn, kThere, 4242, name);
    Seed(4, RowHold::Writing, {}, kThere, 4242, name);
    Seed(5, RowHold::Writing, kMain, kHere, gone, name);
    RowClaim six;
    six.order = name;
    six.row = 6;
    six.hold = RowHold::Pending;
    six.pages = kMain;
    six.station = kThere;
    six.label = QStringLiteral("IMEI-6");
    six.token = QStringLiteral("tok-6");
    six.time = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(std::get<bool>(store->takeRow(six)));
    const QList<RowClaim> before = Held(name);

    Order order(plan);
    RowShare share(name, Us(), kPort, kAdapter);
    record::StoreError error{};
    const Offer offer = share.offer(*store, order, Radio(c.account), c.label, &error);
    ASSERT_EQ(offer.what, c.offer) << offer.text.toStdString();
    EXPECT_EQ(offer.row.number, c.row);
    EXPECT_EQ(offer.resumed, c.resumed);
    if (c.offer == Offer::What::Write) {
      EXPECT_EQ(offer.row.donePages, c.pages);
      EXPECT_EQ(order.state(c.row), RowState::InProgress);
      const auto now = HeldRow(c.row, name);
      ASSERT_TRUE(now);
      EXPECT_EQ(now->hold, RowHold::Writing);
      EXPECT_EQ(now->station, kHere);
      EXPECT_EQ(now->port, kPort);
      EXPECT_EQ(now->pid, QCoreApplication::applicationPid());
      EXPECT_EQ(now->pages, c.pages) << "its radio holds them still";
      if (!c.label.isEmpty()) {
        EXPECT_EQ(now->label, c.label);
      }
    } else {
      EXPECT_EQ(Held(name).size(), before.size()) << "nothing taken";
    }
    // A radio holding a row, found again (on another port), is not given
    // its row twice; fresh radios get the free rows only.
    if (c.row != 7) {
      const Offer again = share.offer(*store, order, Radio(c.account), c.label, &error);
      EXPECT_NE(again.what, Offer::What::Write) << "row " << again.row.number;
    }
    QList<int> free{7, 8};
    free.removeAll(c.row);
    EXPECT_EQ(FreshRadiosGet(share, *store, order), free);
  }
}

// A row not written after all (nothing reached the radio, the record gave
// its account to no radio, or its radio was stopped before): a row taken
// fresh is free again in the record (a refused one stays refused here), a
// row found again is left as it was, for its own radio to get again.
TEST_F(RowShareTest, ARowNotWrittenAfterAllIsLeftAsItWasInTheRecord) {
  const qint64 gone = pw::test::EndedProcessId();
  enum class How { NothingWritten, Refused, PutBack };
  const struct {
    const char* what;
    std::optional<RowHold> before;  // nullopt: a free row
    QStringList pages;
    How how;
    std::optional<RowHold> after;  // nullopt: free
    RowState state;                // here
  } cases[] = {
      {"fresh, nothing written", std::nullopt, {}, How::NothingWritten, std::nullopt, RowState::Open},
      {"fresh, refused", std::nullopt, {}, How::Refused, std::nullopt, RowState::Refused},
      {"fresh, put back", std::nullopt, {}, How::PutBack, std::nullopt, RowState::Open},
      {"pending, nothing written", RowHold::Pending, kMain, How::NothingWritten, RowHold::Pending, RowState::Held},
      {"pending, refused", RowHold::Pending, kMain, How::Refused, RowHold::Pending, RowState::Held},
      {"pending, put back", RowHold::Pending, kMain, How::PutBack, RowHold::Pending, RowState::Held},
      {"partial, nothing written", RowHold::Partial, kMainApn, How::NothingWritten, RowHold::Partial,
       RowState::Partial},
      {"partial, put back", RowHold::Partial, kMainApn, How::PutBack, RowHold::Partial, RowState::Partial},
      // Its radio may hold what the write that was cut short sent.
      {"abandoned mid-write, nothing written", RowHold::Writing, kMain, How::NothingWritten, RowHold::Pending,
       RowState::Held},
      {"abandoned mid-write, put back", RowHold::Writing, kMain, How::PutBack, RowHold::Writing, RowState::Held},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = QStringLiteral("订单%1.csv").arg(++n);
    if (c.before) Seed(1, *c.before, c.pages, *c.before == RowHold::Writing ? kHere : kThere, gone, name);
    Order order(Rows(2));
    RowShare share(name, Us(), kPort, kAdapter);
    record::StoreError error{};
    const QString radio = c.before ? QStringLiteral("1001") : QString();
    const Offer offer = share.offer(*store, order, Radio(radio), QString(), &error);
    ASSERT_EQ(offer.what, Offer::What::Write);
    ASSERT_EQ(offer.row.number, 1);
    ASSERT_EQ(offer.resumed, c.before.has_value());
    const bool taken = c.how == How::PutBack
                           ? share.putBack(store.get(), order, offer.row, &error)
                           : share.ended(store.get(), order, offer.row,
                                         Ended(c.how == How::Refused ? RowEnd::Refused : RowEnd::NothingWritten),
                                         &error);
    EXPECT_TRUE(taken) << error.message.toStdString();
    EXPECT_FALSE(share.anythingToFlush());
    EXPECT_EQ(order.state(1), c.state);
    const auto now = HeldRow(1, name);
    ASSERT_EQ(now.has_value(), c.after.has_value());
    if (now) {
      EXPECT_EQ(now->hold, *c.after);
      EXPECT_EQ(now->pages, c.pages);
      EXPECT_EQ(now->account, QStringLiteral("1001"));
    }
    // Its radio, found again, gets it again; a fresh radio gets it only
    // when it is free and not refused here.
    const Offer again = share.offer(*store, order, Radio(radio), QString(), &error);
    ASSERT_EQ(again.what, Offer::What::Write);
    EXPECT_EQ(again.row.number, c.state == RowState::Refused ? 2 : 1);
    EXPECT_EQ(again.row.donePages, c.pages);
    ASSERT_TRUE(share.putBack(store.get(), order, again.row, &error));
  }
}

// How a write ended is what the record keeps: another station's order,
// following it, sees the row so, with the pages its radio holds; a verified
// row also names its account this radio's, verified.
TEST_F(RowShareTest, HowAWriteEndedIsWhatTheRecordAndTheOtherStationsSee) {
  const struct {
    RowEnd end;
    QStringList pages;
    RowHold hold;
    RowState there;
  } cases[] = {
      {RowEnd::Verified, kMainApn, RowHold::Verified, RowState::Verified},
      {RowEnd::Unverified, kMain, RowHold::Pending, RowState::Held},
      {RowEnd::Partial, kMain, RowHold::Partial, RowState::Partial},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.end));
    const QString name = QStringLiteral("订单%1.csv").arg(++n);
    Order order(Rows(2));
    RowShare share(name, Us(), kPort, kAdapter);
    record::StoreError error{};
    const Offer offer = share.offer(*store, order, Radio(QString()), QString(), &error);
    ASSERT_EQ(offer.what, Offer::What::Write);
    ASSERT_TRUE(share.ended(store.get(), order, offer.row, Ended(c.end, c.pages), &error))
        << error.message.toStdString();
    const auto now = HeldRow(1, name);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->hold, c.hold);
    EXPECT_EQ(now->pages, c.pages);
    EXPECT_EQ(now->station, kHere);

    Order elsewhere(Rows(2));
    RowShare there(name, Us(kThere), QStringLiteral("COM3"), {});
    ASSERT_TRUE(there.follow(*store, elsewhere, &error)) << error.message.toStdString();
    EXPECT_EQ(elsewhere.state(1), c.there);
    EXPECT_EQ(elsewhere.row(1)->donePages, c.pages);
    EXPECT_EQ(elsewhere.state(2), RowState::Open);
  }
  const auto claims = std::get<QList<record::Claim>>(store->claims(QStringLiteral("1001")));
  ASSERT_EQ(claims.size(), 1) << "only the verified row claims its account here";
  EXPECT_EQ(claims[0].state, record::ClaimState::Verified);
  EXPECT_EQ(claims[0].station, kHere);
  EXPECT_EQ(claims[0].port, kPort);
  EXPECT_EQ(claims[0].device, kAdapter);
}

// Another station takes the row this one was about to take, between the
// look at the record and the taking: this one gets the next row, and the
// first is the other station's until the record says otherwise.
TEST_F(RowShareTest, ARowTakenElsewhereMeanwhileGoesToTheOtherStation) {
  FlakyStore here(*store);
  auto thereStore = Open();
  ASSERT_TRUE(thereStore);
  Order ours(Rows(3)), theirs(Rows(3));
  RowShare share(kOrder, Us(), kPort, kAdapter);
  RowShare other(kOrder, Us(kThere), QStringLiteral("COM3"), {});
  record::StoreError error{};
  Offer theirOffer;
  here.afterRows = [&] { theirOffer = other.offer(*thereStore, theirs, Radio(QString()), QString(), &error); };
  const Offer offer = share.offer(here, ours, Radio(QString()), QString(), &error);
  ASSERT_EQ(theirOffer.what, Offer::What::Write);
  EXPECT_EQ(theirOffer.row.number, 1);
  ASSERT_EQ(offer.what, Offer::What::Write);
  EXPECT_EQ(offer.row.number, 2);
  EXPECT_EQ(ours.state(1), RowState::InProgress);
  EXPECT_EQ(HeldRow(1)->station, kThere);
  EXPECT_EQ(HeldRow(2)->station, kHere);

  ASSERT_TRUE(other.ended(thereStore.get(), theirs, theirOffer.row, Ended(RowEnd::Verified, kMainApn), &error));
  ASSERT_TRUE(share.follow(here, ours, &error));
  EXPECT_EQ(ours.state(1), RowState::Verified);
  EXPECT_EQ(ours.state(2), RowState::InProgress) << "this port's to settle";
}

// A row refused here is free in the record, and another station may try it:
// here it stays refused for the run whatever that station's try left,
// unless it ends where every station sees it (verified, held).
TEST_F(RowShareTest, ARowRefusedHereStaysSoWhenAnotherStationTriesIt) {
  const struct {
    RowEnd there;
    RowState here;
  } cases[] = {
      {RowEnd::Refused, RowState::Refused},
      {RowEnd::NothingWritten, RowState::Refused},
      {RowEnd::Verified, RowState::Verified},
      {RowEnd::Unverified, RowState::Held},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.there));
    const QString name = QStringLiteral("订单%1.csv").arg(++n);
    Order ours(Rows(2)), theirs(Rows(2));
    RowShare share(name, Us(), kPort, kAdapter);
    RowShare other(name, Us(kThere), QStringLiteral("COM3"), {});
    record::StoreError error{};
    const Offer refused = share.offer(*store, ours, Radio(QString()), QString(), &error);
    ASSERT_EQ(refused.row.number, 1);
    ASSERT_TRUE(share.ended(store.get(), ours, refused.row, Ended(RowEnd::Refused), &error));
    EXPECT_EQ(ours.state(1), RowState::Refused);

    const Offer tried = other.offer(*store, theirs, Radio(QString()), QString(), &error);
    ASSERT_EQ(tried.what, Offer::What::Write);
    ASSERT_EQ(tried.row.number, 1);
    ASSERT_TRUE(share.follow(*store, ours, &error));
    EXPECT_EQ(ours.state(1), RowState::InProgress) << "being written there";
    ASSERT_TRUE(other.ended(store.get(), theirs, tried.row, Ended(c.there, kMain), &error));
    ASSERT_TRUE(share.follow(*store, ours, &error));
    EXPECT_EQ(ours.state(1), c.here);
    // Either way the next fresh radio here gets the next row.
    const Offer next = share.offer(*store, ours, Radio(QString()), QString(), &error);
    ASSERT_EQ(next.what, Offer::What::Write);
    EXPECT_EQ(next.row.number, 2);
  }
}

// A row refused to a fresh radio (its account may be on another radio) is
// for the radio that shows that account: it gets that row, never another.
TEST_F(RowShareTest, TheRadioHoldingARefusedRowsAccountGetsThatRow) {
  Order order(Rows(3));
  RowShare share(kOrder, Us(), kPort, kAdapter);
  record::StoreError error{};
  const Offer refused = share.offer(*store, order, Radio(QString()), QString(), &error);
  ASSERT_EQ(refused.row.number, 1);
  ASSERT_TRUE(share.ended(store.get(), order, refused.row, Ended(RowEnd::Refused), &error));

  const Offer own = share.offer(*store, order, Radio(QStringLiteral("1001")), QString(), &error);
  ASSERT_EQ(own.what, Offer::What::Write);
  EXPECT_EQ(own.row.number, 1);
  EXPECT_EQ(HeldRow(1)->station, kHere);
  // Nothing reached it after all: refused here still, for fresh radios.
  ASSERT_TRUE(share.ended(store.get(), order, own.row, Ended(RowEnd::NothingWritten), &error));
  EXPECT_EQ(order.state(1), RowState::Refused);
  EXPECT_EQ(FreshRadiosGet(share, *store, order), (QList<int>{2, 3}));
}

// Two stations on one order, each on its own thread and connection, give
// out rows at the same time: no row goes to both, every row goes to one,
// and each, following the other's, sees the order settled.
TEST_F(RowShareTest, TwoStationsOnOneOrderNeverTakeTheSameRowAndBothSeeItSettled) {
  constexpr int kRows = 40;
  QList<int> got[2];
  QStringList errors[2];
  station::OrderCounts counts[2];
  bool settled[2] = {false, false};
  std::atomic<int> ready{0}, finished{0};
  auto station = [&](int n) {
    return QThread::create([&, n] {
      auto own = Open();
      ++ready;
      if (!own) {
        ++finished;
        return;
      }
      while (ready.load() < 2) QThread::yieldCurrentThread();
      Order order(Rows(kRows));
      RowShare share(kOrder, Us(n == 0 ? kHere : kThere), kPort, kAdapter);
      record::StoreError error{};
      for (;;) {
        const Offer offer = share.offer(*own, order, Radio(QString()), QString(), &error);
        if (offer.what != Offer::What::Write) {
          if (offer.what != Offer::What::NoRow) errors[n] << offer.text;
          break;
        }
        got[n] << offer.row.number;
        // One station's radios verify, the other's go out unverified.
        const station::Written written = Ended(n == 0 ? RowEnd::Verified : RowEnd::Unverified, kMain);
        if (!share.ended(own.get(), order, offer.row, written, &error)) errors[n] << error.message;
      }
      ++finished;
      while (finished.load() < 2) QThread::yieldCurrentThread();
      if (!share.follow(*own, order, &error)) errors[n] << error.message;
      counts[n] = order.counts();
      settled[n] = order.settled();
    });
  };
  std::unique_ptr<QThread> threads[2] = {std::unique_ptr<QThread>(station(0)), std::unique_ptr<QThread>(station(1))};
  for (auto& t : threads) t->start();
  for (auto& t : threads) t->wait();
  for (const QStringList& e : errors) EXPECT_TRUE(e.isEmpty()) << e.join(QLatin1Char('\n')).toStdString();

  for (int row = 1; row <= kRows; ++row)
    EXPECT_NE(got[0].contains(row), got[1].contains(row)) << "row " << row;
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(settled[n]);
    EXPECT_EQ(counts[n].verified, got[0].size());
    EXPECT_EQ(counts[n].held, got[1].size());
    EXPECT_EQ(counts[n].inProgress, 0);
  }
}

// Out of reach, the record gives no row: nothing is taken, here or in the
// record, and once it is back the same radio gets what it would have.
TEST_F(RowShareTest, ARecordOutOfReachGivesNoRowAndTakesNothing) {
  const struct {
    const char* what;
    QStringList failing;  // empty: every call
    QString radio;
    int row;  // once the record is back
  } cases[] = {
      {"every call, a fresh radio", {}, "", 1},
      {"every call, a pending row's radio", {}, "1002", 2},
      {"taking the row", {"takeRow"}, "", 1},
      {"taking its own free row", {"takeRow"}, "1003", 3},
      {"taking the pending row back", {"updateRow"}, "1002", 2},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = QStringLiteral("订单%1.csv").arg(++n);
    const RowClaim pending = Seed(2, RowHold::Pending, kMain, kThere, 4242, name);
    FlakyStore flaky(*store);
    flaky.down = c.failing.isEmpty();
    flaky.downFor = QSet<QString>(c.failing.begin(), c.failing.end());
    Order order(Rows(3));
    RowShare share(name, Us(), kPort, kAdapter);
    record::StoreError error{};
    const Offer offer = share.offer(flaky, order, Radio(c.radio), QString(), &error);
    EXPECT_EQ(offer.what, Offer::What::RecordDown);
    EXPECT_EQ(error.message, kDown);
    EXPECT_TRUE(offer.text.contains(kDown)) << offer.text.toStdString();
    EXPECT_EQ(order.counts().inProgress, 0);
    const QList<RowClaim> rows = Held(name);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].token, pending.token);
    EXPECT_EQ(rows[0].hold, RowHold::Pending);

    flaky.down = false;
    flaky.downFor.clear();
    const Offer back = share.offer(flaky, order, Radio(c.radio), QString(), &error);
    ASSERT_EQ(back.what, Offer::What::Write) << back.text.toStdString();
    EXPECT_EQ(back.row.number, c.row);
    EXPECT_EQ(back.resumed, c.row == 2);
    if (c.row != 2) {
      EXPECT_EQ(order.state(2), RowState::Held) << "never a fresh radio's";
    }
  }
}

// The ends the record could not take are kept, and given in the order they
// came once it is back (before the next row is given out): a verified row
// then also names its account verified.
TEST_F(RowShareTest, EndsTheRecordCouldNotTakeAreGivenInOrderOnceItIsBack) {
  FlakyStore flaky(*store);
  Order order(Rows(4));
  RowShare share(kOrder, Us(), kPort, kAdapter);
  record::StoreError error{};
  QList<OrderRow> offered;
  for (int i = 0; i < 3; ++i) offered << share.offer(flaky, order, Radio(QString()), QString(), &error).row;
  ASSERT_EQ(Held().size(), 3);

  flaky.down = true;
  flaky.calls.clear();
  error = {};
  EXPECT_FALSE(share.ended(&flaky, order, offered[0], Ended(RowEnd::Verified, kMainApn), &error));
  EXPECT_EQ(error.message, kDown);
  error = {};
  EXPECT_FALSE(share.ended(&flaky, order, offered[1], Ended(RowEnd::NothingWritten), &error));
  EXPECT_EQ(error.message, kDown) << "each change the record did not take says why";
  error = {};
  // Known out of reach already: not even asked.
  EXPECT_FALSE(share.ended(nullptr, order, offered[2], Ended(RowEnd::Unverified, kMain), &error));
  EXPECT_TRUE(share.anythingToFlush());
  EXPECT_EQ(share.offer(flaky, order, Radio(QString()), QString(), &error).what, Offer::What::RecordDown);
  EXPECT_FALSE(share.flush(flaky, &error));
  EXPECT_FALSE(share.follow(flaky, order, &error));
  // The order here knows how they ended; the record does not yet.
  EXPECT_EQ(order.state(1), RowState::Verified);
  EXPECT_EQ(order.state(2), RowState::Open);
  EXPECT_EQ(order.state(3), RowState::Held);
  for (const RowClaim& c : Held()) EXPECT_EQ(c.hold, RowHold::Writing) << "row " << c.row;
  EXPECT_TRUE(std::get<QList<record::Claim>>(store->claims(QStringLiteral("1001"))).isEmpty());

  flaky.down = false;
  const Offer next = share.offer(flaky, order, Radio(QString()), QString(), &error);
  EXPECT_EQ(flaky.calls, (QStringList{"updateRow 1 verified", "claim 1001 verified", "releaseRow 2",
                                      "updateRow 3 pending", "takeRow 2"}));
  EXPECT_FALSE(share.anythingToFlush());
  ASSERT_EQ(next.what, Offer::What::Write);
  EXPECT_EQ(next.row.number, 2) << "freed by the change given first";
  EXPECT_EQ(HeldRow(1)->hold, RowHold::Verified);
  EXPECT_EQ(HeldRow(1)->pages, kMainApn);
  EXPECT_EQ(HeldRow(3)->hold, RowHold::Pending);
  EXPECT_EQ(HeldRow(3)->pages, kMain);
  const auto claims = std::get<QList<record::Claim>>(store->claims(QStringLiteral("1001")));
  ASSERT_EQ(claims.size(), 1);
  EXPECT_EQ(claims[0].state, record::ClaimState::Verified);
  EXPECT_EQ(claims[0].station, kHere);
  EXPECT_EQ(claims[0].device, kAdapter);
}

// Back again before anything asked for the kept changes: the next end given
// goes to the record after them, and is taken.
TEST_F(RowShareTest, AnEndGivenOnceTheRecordIsBackGoesAfterTheKeptOnes) {
  FlakyStore flaky(*store);
  Order order(Rows(2));
  RowShare share(kOrder, Us(), kPort, kAdapter);
  record::StoreError error{};
  const OrderRow first = share.offer(flaky, order, Radio(QString()), QString(), &error).row;
  const OrderRow second = share.offer(flaky, order, Radio(QString()), QString(), &error).row;
  flaky.down = true;
  EXPECT_FALSE(share.ended(&flaky, order, first, Ended(RowEnd::Unverified, kMain), &error));
  flaky.down = false;
  flaky.calls.clear();
  error = {};
  EXPECT_TRUE(share.ended(&flaky, order, second, Ended(RowEnd::Partial, kMain), &error))
      << error.message.toStdString();
  EXPECT_FALSE(share.anythingToFlush());
  EXPECT_EQ(flaky.calls, (QStringList{"updateRow 1 pending", "updateRow 2 partial"}));
}

}  // namespace
}  // namespace pw::programming
