// One port's loop on a scripted clock: radios arrive on the cable and leave
// again; the port looks about once a second, writes only a radio that
// answered, never writes one twice, and leaves a done radio alone.
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <atomic>
#include <limits>

#include "station/port_run.h"
#include "station/radio_label.h"

namespace pw::station {
namespace {

constexpr qint64 kLookMs = 300;   // what a look costs on the clock
constexpr qint64 kWriteMs = 2000;

// A radio on the cable from `from` until `until` (ms), holding `account` when
// it first arrives; a radio named again is the same radio, with what it got.
struct Visit {
  QString name;
  qint64 from;
  qint64 until;
  QString account = {};
};

class ScriptedHands : public PortHands {
 public:
  ScriptedHands(QList<Visit> visits, qint64 end, std::atomic<bool>& stop) : visits_(visits), end_(end), stop_(stop) {
    for (const Visit& v : visits_)
      if (!accounts_.contains(v.name)) accounts_.insert(v.name, v.account);
  }

  Look look(const QStringList&) override {
    looks.append(now);
    scan();
    if (now >= cutAt) {
      // The stop comes in and cuts the look short: nobody heard, whoever is there.
      stop_ = true;
      return {};
    }
    // The echo-off goes out as the look begins, the login as it ends.
    const Visit* atStart = present();
    now += kLookMs;
    if (now >= end_) stop_ = true;
    const Visit* v = present();
    if (!v) return {};
    Look found;
    if (refusing.contains(v->name)) {
      found.answer = Look::Answer::Refused;
      found.loginRefused = true;
      found.message = QStringLiteral("密码错误");
      return found;
    }
    found.answer = Look::Answer::Read;
    found.account = accounts_.value(v->name);
    found.echoHeard = atStart != nullptr;
    return found;
  }
  Written write(const OrderRow& row, const std::function<void(const QString&)>& step) override {
    step(QStringLiteral("step"));
    Visit* v = present();
    writes.append({now, v ? v->name : QString()});
    labelsWritten.append({v ? v->name : QString(), label_});
    now += kWriteMs;
    const RowEnd e = v ? endOf.value(v->name, end) : RowEnd::NothingWritten;
    if (v && e != RowEnd::NothingWritten) accounts_[v->name] = row.account;
    return {e, {}, row.donePages};
  }
  void wait(int ms) override {
    if (done) doneWhileWanted.append(done());
    now += ms;
    scan();
    if (now >= end_) {
      stop_ = true;
      if (done) doneOnceStopped = done();
    }
  }
  void useLabel(const QString& label) override { label_ = label; }
  void failedRadio(const QString& label, const QString&) override {
    const Visit* v = present();
    labelsFailed.append({v ? v->name : QString(), label});
  }

  // Labels the scanner gives the desk at these times.
  LabelDesk* desk = nullptr;
  QList<std::pair<qint64, QString>> scans;
  QMap<QString, RowEnd> endOf;  // by radio; others end as `end`
  QSet<QString> refusing;       // radios that take none of the dealer passwords
  QList<std::pair<QString, QString>> labelsWritten;  // radio, the label its write was for
  QList<std::pair<QString, QString>> labelsFailed;   // radio, the label of its failure without a row
  void endWaitsWhen(std::function<bool()> d) override { done = std::move(d); }

  std::function<bool()> done;
  QList<bool> doneWhileWanted;
  bool doneOnceStopped = false;

  qint64 now = 0;
  qint64 cutAt = std::numeric_limits<qint64>::max();
  QList<qint64> looks;
  QList<std::pair<qint64, QString>> writes;  // when, to which radio
  RowEnd end = RowEnd::Verified;

 private:
  Visit* present() {
    for (Visit& v : visits_)
      if (v.from <= now && now < v.until) return &v;
    return nullptr;
  }
  void scan() {
    while (desk && !scans.isEmpty() && scans.first().first <= now) desk->give(scans.takeFirst().second);
  }
  QList<Visit> visits_;
  QString label_;
  QMap<QString, QString> accounts_;  // what each radio holds
  qint64 end_;
  std::atomic<bool>& stop_;
};

QList<OrderRow> Rows(int n) {
  QList<OrderRow> rows;
  for (int i = 1; i <= n; ++i) rows.append({i, QStringLiteral("100%1").arg(i), QStringLiteral("708219"), QString(), {}});
  return rows;
}

struct Ran {
  QList<std::pair<qint64, QString>> writes;
  QList<qint64> looks;
  QList<PortNews::What> news;
};

Ran RunPort(Order& order, const QList<Visit>& visits, qint64 end = 120000, RowEnd outcome = RowEnd::Verified) {
  std::atomic<bool> stop{false};
  ScriptedHands hands(visits, end, stop);
  hands.end = outcome;
  Ran ran;
  PortRun(0, order, hands, [&](const PortNews& n) { ran.news.append(n.what); }, stop).run();
  ran.writes = hands.writes;
  ran.looks = hands.looks;
  return ran;
}

TEST(PortRun, EachRadioThatArrivesIsWrittenOnceAndOnlyWhileItIsThere) {
  const struct {
    const char* what;
    QList<Visit> visits;
    int rows;
    QList<QString> writtenTo;
  } cases[] = {
      {"two radios one after the other", {{"r1", 5000, 20000}, {"r2", 30000, 60000}}, 2, {"r1", "r2"}},
      // The order is settled once both are verified: the port returns.
      {"a radio left on its cable is not written again", {{"r1", 0, 1000000}}, 2, {"r1"}},
      {"a radio unplugged and plugged in again is recognised",
       {{"r1", 0, 10000}, {"r1", 15000, 30000}, {"r2", 40000, 60000}}, 2, {"r1", "r2"}},
      {"no radio at all", {}, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Order order(Rows(c.rows));
    const Ran ran = RunPort(order, c.visits);
    QList<QString> to;
    for (const auto& w : ran.writes) {
      to.append(w.second);
      EXPECT_FALSE(w.second.isEmpty()) << "written at " << w.first << " with no radio on the cable";
    }
    EXPECT_EQ(to, c.writtenTo);
  }
}

TEST(PortRun, LooksComeAboutOnceASecondAndARadioIsWrittenWithinALookOfArriving) {
  Order order(Rows(1));
  const Ran ran = RunPort(order, {{"r1", 7200, 100000}});
  ASSERT_EQ(ran.writes.size(), 1);
  for (int i = 1; i < ran.looks.size(); ++i) EXPECT_GE(ran.looks[i] - ran.looks[i - 1], 1000) << i;
  EXPECT_LE(ran.writes[0].first - 7200, 1000 + 2 * kLookMs);
}

// A radio is known by the account it holds: its own row, never another.
// A row it may hold (unverified) or holds in part goes back to it; one being
// written elsewhere, or done, is left as it is.
TEST(PortRun, ARadioThatHoldsARowOfTheOrderGetsThatRowOrNothing) {
  const struct {
    RowState state;
    PortNews::What told;
    bool written;
    RowState after;
  } cases[] = {
      {RowState::Verified, PortNews::What::AlreadyDone, false, RowState::Verified},
      {RowState::InProgress, PortNews::What::HoldsRow, false, RowState::InProgress},
      {RowState::Held, PortNews::What::Verified, true, RowState::Verified},
      {RowState::Partial, PortNews::What::Verified, true, RowState::Verified},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.state));
    Order order(Rows(2));
    order.setState(1, c.state);
    const Ran ran = RunPort(order, {{"r1", 0, 1000000, "1001"}}, 20000);
    EXPECT_EQ(ran.writes.size(), c.written ? 1 : 0);
    EXPECT_TRUE(ran.news.contains(c.told));
    EXPECT_EQ(order.state(1), c.after);
    EXPECT_EQ(order.state(2), RowState::Open) << "another row never goes to a radio that holds one";
  }
}

// Found again, a radio whose row failed with nothing more sent keeps it.
TEST(PortRun, ARowFoundAgainThatFailsStaysWithItsRadio) {
  for (RowEnd end : {RowEnd::NothingWritten, RowEnd::Refused}) {
    Order order(Rows(2));
    order.setState(1, RowState::Partial, {QStringLiteral("main")});
    const Ran ran = RunPort(order, {{"r1", 0, 5000, "1001"}}, 20000, end);
    EXPECT_EQ(ran.writes.size(), 1);
    EXPECT_EQ(order.state(1), RowState::Partial);
    EXPECT_EQ(order.row(1)->donePages, QStringList{QStringLiteral("main")});
    EXPECT_EQ(order.state(2), RowState::Open);
  }
}

TEST(PortRun, AWriteThatReachedNothingGivesItsRowToTheNextRadio) {
  Order order(Rows(1));
  const Ran ran = RunPort(order, {{"r1", 0, 5000}}, 20000, RowEnd::NothingWritten);
  EXPECT_EQ(order.state(1), RowState::Open);
  EXPECT_EQ(order.counts().failed, 1);
  EXPECT_TRUE(ran.news.contains(PortNews::What::Failed));
  // The radio that failed is not tried again while it stays: only once it has gone.
  EXPECT_EQ(ran.writes.size(), 1);
}

// The hands may cut an empty cable's look and the wait between looks short:
// they can tell when the port is done, and only then.
TEST(PortRun, TheHandsCanTellWhenThePortIsDone) {
  Order order(Rows(1));
  std::atomic<bool> stop{false};
  ScriptedHands hands({}, 5000, stop);
  PortRun(0, order, hands, {}, stop).run();
  ASSERT_FALSE(hands.doneWhileWanted.isEmpty());
  EXPECT_FALSE(hands.doneWhileWanted.contains(true));
  EXPECT_TRUE(hands.doneOnceStopped);
  // Told no more once the port has returned: nothing is asked of a port gone.
  EXPECT_FALSE(hands.done);
}

// A look the stop cut short heard nobody, though the radio just written is
// still on the cable: the port does not take that for the radio gone.
TEST(PortRun, ALookCutShortByTheStopDoesNotSayTheRadioHasGone) {
  Order order(Rows(2));
  std::atomic<bool> stop{false};
  ScriptedHands hands({{"r1", 0, 1000000}}, 1000000, stop);
  hands.cutAt = kLookMs + kWriteMs + 1000;  // the look after the write's interval
  QList<PortNews::What> news;
  PortRun(0, order, hands, [&](const PortNews& n) { news.append(n.what); }, stop).run();
  ASSERT_EQ(hands.writes.size(), 1);
  ASSERT_GE(news.size(), 2);
  EXPECT_EQ(news.mid(news.size() - 2), (QList<PortNews::What>{PortNews::What::WaitingGone, PortNews::What::Stopped}));
}

// A fresh radio that failed shows what a fresh radio put on in its place
// shows: the port finds the newcomer by the cable's silence as it came,
// however soon after the failed one it was swapped in.
TEST(PortRun, ARadioSwappedInSoonAfterAFailedOneIsFoundWithinALookOfItsArrival) {
  const struct {
    const char* what;
    qint64 gapMs;  // the cable empty between the two radios
  } cases[] = {
      {"swapped with the cable empty 1 s", 1000},
      {"swapped with the cable empty a look's time", kLookMs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Order order(Rows(2));
    std::atomic<bool> stop{false};
    // r1 fails at its first write (about 300 ms in, written by 2300 ms);
    // it is taken off 1 s later.
    const qint64 off = kLookMs + kWriteMs + 1000;
    ScriptedHands hands({{"r1", 0, off}, {"r2", off + c.gapMs, 1000000}}, 60000, stop);
    hands.endOf.insert(QStringLiteral("r1"), RowEnd::NothingWritten);
    PortRun(0, order, hands, {}, stop).run();
    ASSERT_EQ(hands.writes.size(), 2);
    EXPECT_EQ(hands.writes[1].second, QStringLiteral("r2"));
    EXPECT_LE(hands.writes[1].first - (off + c.gapMs), 1000 + 2 * kLookMs) << "found later than the look after its arrival";
    EXPECT_EQ(order.state(1), RowState::Verified) << "the failed radio's row goes to the next radio";
    EXPECT_EQ(order.counts().failed, 1);
  }
}

// What the counts say after each way a radio fails: 失败 counts the radio,
// whether or not it got a row; its row goes back to 剩余 or waits in 待确认.
TEST(PortRun, EachFailedRadioCountsOnceAndItsRowWhereItStands) {
  const struct {
    const char* what;
    bool refusesLogin;
    RowEnd end;
    int failed, remaining, pending;
    PortNews::What told;
  } cases[] = {
      {"a wrong dealer password: no row taken", true, RowEnd::Verified, 1, 2, 0, PortNews::What::LoginRefused},
      {"nothing written: its row goes back", false, RowEnd::NothingWritten, 1, 2, 0, PortNews::What::Failed},
      {"refused by the record: its row waits for the dealer", false, RowEnd::Refused, 1, 1, 1, PortNews::What::Failed},
      {"written, not verified: held, not a failed radio", false, RowEnd::Unverified, 0, 1, 1, PortNews::What::Unverified},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Order order(Rows(2));
    std::atomic<bool> stop{false};
    ScriptedHands hands({{"r1", 0, 1000000}}, 20000, stop);
    if (c.refusesLogin) hands.refusing.insert(QStringLiteral("r1"));
    hands.end = c.end;
    QList<PortNews::What> news;
    PortRun(0, order, hands, [&](const PortNews& n) { news.append(n.what); }, stop).run();
    const OrderCounts counts = order.counts();
    EXPECT_EQ(counts.failed, c.failed);
    EXPECT_EQ(counts.remaining(), c.remaining);
    EXPECT_EQ(counts.pending(), c.pending);
    EXPECT_EQ(counts.verified + counts.remaining() + counts.pending(), counts.rows);
    EXPECT_TRUE(news.contains(c.told));
    EXPECT_EQ(news.count(PortNews::What::LoginRefused) + news.count(PortNews::What::Failed), c.failed)
        << "a radio left on its cable is counted once";
  }
}

// The dealer's day: r1's label scanned twice by mistake, r2 fails after its
// own label, r3 swapped in half a second after it and not scanned yet. Each label
// stays with the radio it was scanned for; r3 waits for its own.
TEST(PortRun, LabelsStayWithTheRadioTheyWereScannedFor) {
  const struct {
    const char* what;
    bool r2RefusesLogin;
  } cases[] = {
      {"r2's write fails", false},
      {"r2 refuses the dealer password", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Order order(Rows(3));
    LabelDesk desk;
    std::atomic<bool> stop{false};
    ScriptedHands hands({{"r1", 0, 8000}, {"r2", 9000, 20000}, {"r3", 20500, 1000000}}, 60000, stop);
    hands.desk = &desk;
    // L1 twice as r1 is found, L2 as r2 is, L3 long after r3 was put on.
    hands.scans = {{100, "L1"}, {200, "L1"}, {9500, "L2"}, {40000, "L3"}};
    hands.endOf.insert(QStringLiteral("r2"), RowEnd::NothingWritten);
    if (c.r2RefusesLogin) hands.refusing.insert(QStringLiteral("r2"));
    PortRunOptions options;
    options.labels = &desk;
    QList<PortNews> news;
    PortRun(0, order, hands, [&](const PortNews& n) { news.append(n); }, stop, options).run();
    QList<std::pair<QString, QString>> written{{"r1", "L1"}};
    if (!c.r2RefusesLogin) written.append(std::pair<QString, QString>("r2", "L2"));
    written.append(std::pair<QString, QString>("r3", "L3"));
    EXPECT_EQ(hands.labelsWritten, written);
    if (c.r2RefusesLogin)
      EXPECT_EQ(hands.labelsFailed, (QList<std::pair<QString, QString>>{{"r2", "L2"}}));
    EXPECT_EQ(desk.takeNotes().size(), 1) << "the double scan is said";
    bool r3Waited = false;
    for (const PortNews& n : news)
      if (n.what == PortNews::What::WaitingLabel) r3Waited = true;
    EXPECT_TRUE(r3Waited);
    EXPECT_EQ(order.counts().failed, 1);
  }
}

}  // namespace
}  // namespace pw::station
