// The record's store, the same cases on a SQLite file and on a PostgreSQL server.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <vector>

#include "record/record_file.h"
#include "record/record_fixture.h"

namespace pw::record::test {
namespace {

// The device and the values are compared after a read, and the secret s3cret is what the password
// check expects, so changing them here changes those checks. Order, row and label keep their
// defaults; a test that needs them sets them before the append.
Entry MakeEntry(const QString& account, const QString& port, const QDateTime& time,
                Outcome outcome = Outcome::Verified) {
  Entry e;
  e.time = time;
  e.station = QStringLiteral("柜台1");
  e.osUser = QStringLiteral("dealer");
  e.port = port;
  e.device = {QStringLiteral("1a86"), QStringLiteral("7523"), QStringLiteral("A1"),
              QStringLiteral("/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0")};
  e.page = QStringLiteral("main");
  e.kind = Kind::Write;
  e.outcome = outcome;
  e.message = QStringLiteral("写入成功!");
  e.account = account;
  e.values = {{QStringLiteral("account"), account}, {QStringLiteral("ip"), QStringLiteral("192.168.1.10")}};
  e.secrets = {{QStringLiteral("password"), QStringLiteral("s3cret")}};
  return e;
}

// The token is a fresh UUID on each call, so two claims for the same account and station still
// count as different holders. A test that later releases, confirms or takes over must keep the
// returned claim, as a second call cannot give the same token again.
Claim MakeClaim(const QString& account, const QString& station) {
  return {account, station, QStringLiteral("/dev/ttyUSB0"), {}, QDateTime::currentDateTimeUtc(),
          QUuid::createUuid().toString(QUuid::WithoutBraces)};
}

// A fixed UTC time on a whole second: the order of entries comes from the offsets a test adds and
// not from the clock, and a time read back can be compared exactly. kT0.addSecs(60) is 08:01:00.
const QDateTime kT0 = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);

// A store error is recorded as a test failure and turned into an empty list. The caller goes on,
// but a check that expects nothing to be found cannot hide the error.
QList<Entry> Found(Store& store, const Query& q) {
  auto r = store.find(q);
  if (auto* e = std::get_if<StoreError>(&r)) {
    ADD_FAILURE() << e->message.toStdString();
    return {};
  }
  return std::get<QList<Entry>>(r);
}

TEST_P(RecordTest, EntriesComeBackNewestFirstFilteredAndWithoutPasswordsUnlessAsked) {
  auto store = open();
  ASSERT_TRUE(store);
  QList<Entry> added{MakeEntry(QStringLiteral("1001"), QStringLiteral("/dev/ttyUSB0"), kT0),
                     MakeEntry(QStringLiteral("1002"), QStringLiteral("/dev/ttyUSB1"), kT0.addSecs(60)),
                     MakeEntry(QStringLiteral("1001"), QStringLiteral("/dev/ttyUSB1"), kT0.addSecs(120),
                               Outcome::Unverified)};
  // Quotes, a line break, a semicolon, a backslash, a comment mark and both placeholder forms (?
  // and $1). Text pasted into a statement, or searched for placeholders, would come back changed
  // or fail the append.
  added[1].message = QStringLiteral("它说 \"a,b\"\n第二行; DROP TABLE pw_entries; O'Brien\\' -- ? $1");
  // Taken by reference because append sets the id on the entry it is given, and the checks below
  // find their expected entries by these ids.
  for (Entry& e : added) {
    ASSERT_FALSE(store->append(e));
    EXPECT_GT(e.id, 0);
  }

  const QList<Entry> all = Found(*store, {});
  // Fatal on purpose: the lines below index into the list and would run past its end if an entry
  // were missing.
  ASSERT_EQ(all.size(), 3);
  EXPECT_EQ(all[0].id, added[2].id);
  EXPECT_EQ(all[2].id, added[0].id);
  EXPECT_TRUE(all[0].secrets.isEmpty()) << "passwords only when asked";
  EXPECT_EQ(all[0].outcome, Outcome::Unverified);
  EXPECT_EQ(all[1].message, added[1].message);
  EXPECT_EQ(all[2].time, kT0);
  EXPECT_EQ(all[2].device, added[0].device);
  EXPECT_EQ(all[2].values, added[0].values);

  // In `added`, index 0 is 1001 on ttyUSB0 at 08:00, index 1 is 1002 on ttyUSB1 at 08:01, and
  // index 2 is 1001 on ttyUSB1 at 08:02. Account 1001 therefore gives {2, 0}.
  struct Case {
    const char* what;
    Query query;
    QList<int> expected;  // indexes into `added`, newest first
  };
  Query byAccount, byPort, since, both, byId;
  byAccount.account = QStringLiteral("1001");
  byPort.port = QStringLiteral("/dev/ttyUSB1");
  // Exactly the time of the entry at index 1. A comparison that left out the limit itself would
  // return only index 2.
  since.since = kT0.addSecs(60);
  both.account = QStringLiteral("1001");
  both.port = QStringLiteral("/dev/ttyUSB0");
  byId.id = added[1].id;
  const Case cases[] = {{"account", byAccount, {2, 0}},
                        {"port", byPort, {2, 1}},
                        {"since (inclusive)", since, {2, 1}},
                        {"account and port", both, {0}},
                        {"id", byId, {1}}};
  for (const Case& c : cases) {
    // Ids are compared as lists and not as sets, so each case checks the order as well as the
    // filter.
    QList<qint64> ids, expected;
    for (const Entry& e : Found(*store, c.query)) ids << e.id;
    for (int i : c.expected) expected << added[i].id;
    EXPECT_EQ(ids, expected) << c.what;
  }

  Query secret;
  secret.withPasswords = true;
  secret.id = added[0].id;
  const QList<Entry> withPasswords = Found(*store, secret);
  ASSERT_EQ(withPasswords.size(), 1);
  EXPECT_EQ(withPasswords[0].secrets.value(QStringLiteral("password")), QStringLiteral("s3cret"));
}

// The account passes from the first claim to the second by reassignment, then to nobody, then back
// to the first. Each step rests on the one before it, so moving or dropping one changes what the
// later refusals prove.
TEST_P(RecordTest, AnAccountIsClaimedOnceAndOnlyItsMakerReleasesIt) {
  auto store = open();
  ASSERT_TRUE(store);
  const Claim first = MakeClaim(QStringLiteral("1001"), QStringLiteral("柜台1"));
  const Claim second = MakeClaim(QStringLiteral("1001"), QStringLiteral("柜台2"));

  auto a = std::get<ClaimAnswer>(store->claim(first, ClaimMode::Free));
  EXPECT_TRUE(a.granted);
  // A refusal is an ordinary answer with granted false and the present holder, not a StoreError.
  // If the store did return an error, std::get would throw and the test would fail here.
  auto b = std::get<ClaimAnswer>(store->claim(second, ClaimMode::Free));
  EXPECT_FALSE(b.granted);
  EXPECT_EQ(b.holder.station, QStringLiteral("柜台1"));
  EXPECT_EQ(b.holder.token, first.token);

  // Another's token leaves the claim standing.
  ASSERT_FALSE(store->release(QStringLiteral("1001"), second.token));
  // The release above reports no error although its token matched nothing, so only another refused
  // claim shows that the holder is still there.
  EXPECT_FALSE(std::get<ClaimAnswer>(store->claim(second, ClaimMode::Free)).granted);

  // Reassigned (--allow-reuse, or the radio already held it): the new radio holds it.
  auto c = std::get<ClaimAnswer>(store->claim(second, ClaimMode::Reassign));
  EXPECT_TRUE(c.granted);
  EXPECT_EQ(c.holder.station, QStringLiteral("柜台2"));
  // The first token lost its hold with the reassignment, so this release must change nothing. The
  // claim that follows proves it by naming the second token as holder.
  ASSERT_FALSE(store->release(QStringLiteral("1001"), first.token));
  auto d = std::get<ClaimAnswer>(store->claim(first, ClaimMode::Free));
  EXPECT_FALSE(d.granted);
  EXPECT_EQ(d.holder.token, second.token);

  ASSERT_FALSE(store->release(QStringLiteral("1001"), second.token));
  EXPECT_TRUE(std::get<ClaimAnswer>(store->claim(first, ClaimMode::Free)).granted);
}

// Builds on MakeClaim, so the token is still new each time; only the time, state and process are
// replaced by values a test can compare.
Claim MakeClaimAt(const QString& account, const QString& station, const QDateTime& time, ClaimState state,
                  qint64 pid) {
  Claim c = MakeClaim(account, station);
  c.time = time;
  c.state = state;
  c.pid = pid;
  return c;
}

// An empty account means no filter: the ordering test below gets all five of its claims this way,
// and just one when it names 1004.
Result<QList<Claim>> ClaimsOf(Store& store, const QString& account = {}) { return store.claims(account); }

// Keeps the order the store gave, which is what the ordering test compares. An error is recorded
// as a failure first, so the empty list returned with it cannot pass for "no such claim".
QStringList Accounts(const Result<QList<Claim>>& claims) {
  QStringList out;
  if (auto* e = std::get_if<StoreError>(&claims)) {
    ADD_FAILURE() << e->message.toStdString();
    return out;
  }
  for (const Claim& c : std::get<QList<Claim>>(claims)) out << c.account;
  return out;
}

// A pending claim comes back as it was made, the process included; only
// its own token confirms it or hands it on, and whoever got there in
// between keeps it.
TEST_P(RecordTest, APendingClaimIsConfirmedOrTakenOverOnlyThroughItsOwnToken) {
  auto store = open();
  ASSERT_TRUE(store);
  // The process numbers are only markers: 4242 for this claim, 4343 for the retry and 99 for the
  // late one. The number read back later tells which of them the store kept.
  const Claim first = MakeClaimAt(QStringLiteral("1001"), QStringLiteral("柜台1"), kT0, ClaimState::Pending, 4242);
  ASSERT_TRUE(std::get<ClaimAnswer>(store->claim(first, ClaimMode::Free)).granted);

  auto stored = std::get<QList<Claim>>(ClaimsOf(*store, QStringLiteral("1001")));
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0].state, ClaimState::Pending);
  EXPECT_EQ(stored[0].pid, 4242);
  EXPECT_EQ(stored[0].token, first.token);
  EXPECT_EQ(stored[0].time, kT0);
  EXPECT_EQ(stored[0].station, QStringLiteral("柜台1"));

  // A refused claim names the holder as it stands, pending and its process.
  auto refused = std::get<ClaimAnswer>(store->claim(MakeClaim(QStringLiteral("1001"), QStringLiteral("柜台2")),
                                                    ClaimMode::Free));
  EXPECT_FALSE(refused.granted);
  EXPECT_EQ(refused.holder.state, ClaimState::Pending);
  EXPECT_EQ(refused.holder.pid, 4242);

  // Taken over from the claim that holds it: a retry on the same radio.
  const Claim retry = MakeClaimAt(QStringLiteral("1001"), QStringLiteral("柜台1"), kT0.addSecs(60),
                                  ClaimState::Pending, 4343);
  // The second argument names the claim to be replaced, while the retry brings a token of its own.
  // From here on the first token holds nothing.
  auto taken = std::get<ClaimAnswer>(store->takeOver(retry, first.token));
  EXPECT_TRUE(taken.granted);
  EXPECT_EQ(taken.holder.token, retry.token);
  // The old token neither takes it back nor confirms it.
  const Claim late = MakeClaimAt(QStringLiteral("1001"), QStringLiteral("柜台3"), kT0.addSecs(90),
                                 ClaimState::Pending, 99);
  // The late claim uses the replaced token and must lose. The answer then describes the retry,
  // with process 4343 and not 99, so the caller learns who got there first.
  auto lost = std::get<ClaimAnswer>(store->takeOver(late, first.token));
  EXPECT_FALSE(lost.granted);
  EXPECT_EQ(lost.holder.token, retry.token);
  EXPECT_EQ(lost.holder.pid, 4343);
  // A token that does not hold the account gives false, which is an answer and not a StoreError.
  // The state checked further down is still the work of the retry's own confirm.
  EXPECT_FALSE(std::get<bool>(store->confirm(QStringLiteral("1001"), first.token)));
  // Account 2002 was never claimed. Taking over needs a claim to replace and does not fall back to
  // making a new one.
  EXPECT_FALSE(std::get<ClaimAnswer>(store->takeOver(MakeClaim(QStringLiteral("2002"), QStringLiteral("柜台1")), first.token))
                   .granted)
      << "no claim to take over";

  // Confirming changes the state and nothing else checked here: the process stays 4343 and the
  // time stays that of the retry, kT0 plus 60 seconds, not the moment of confirming.
  EXPECT_TRUE(std::get<bool>(store->confirm(QStringLiteral("1001"), retry.token)));
  stored = std::get<QList<Claim>>(ClaimsOf(*store, QStringLiteral("1001")));
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0].state, ClaimState::Verified);
  EXPECT_EQ(stored[0].pid, 4343);
  EXPECT_EQ(stored[0].time, kT0.addSecs(60));
}

TEST_P(RecordTest, ClaimsListPendingFirstThenNewestFirst) {
  auto store = open();
  ASSERT_TRUE(store);
  // Inserted in neither account-independent nor time order, so the listing has to sort. The
  // pending ones are 1002 at minute 5 and 1004 at minute 1; the verified ones are 1003 and 1005,
  // both at minute 10, and 1001 at minute 0.
  const struct {
    const char* account;
    int minutes;
    ClaimState state;
  } made[] = {{"1001", 0, ClaimState::Verified}, {"1002", 5, ClaimState::Pending},
              {"1003", 10, ClaimState::Verified}, {"1004", 1, ClaimState::Pending},
              {"1005", 10, ClaimState::Verified}};
  for (const auto& m : made)
    ASSERT_TRUE(std::get<ClaimAnswer>(store->claim(MakeClaimAt(QString::fromLatin1(m.account),
                                                               QStringLiteral("柜台1"), kT0.addSecs(60 * m.minutes),
                                                               m.state, 1),
                                                   ClaimMode::Free))
                    .granted);
  // Pending claims lead even when older: 1004 from minute 1 stands before 1003 from minute 10. The
  // tie between 1003 and 1005 must also come out the same way each time, with the lower account
  // first.
  EXPECT_EQ(Accounts(ClaimsOf(*store)), (QStringList{"1002", "1004", "1003", "1005", "1001"}));
  EXPECT_EQ(Accounts(ClaimsOf(*store, QStringLiteral("1004"))), QStringList{"1004"});
  EXPECT_TRUE(Accounts(ClaimsOf(*store, QStringLiteral("9999"))).isEmpty());
}

// A record of version 2, with one claim, as the program before wrote it.
QStringList Version2Record(Location::Engine engine) {
  // The engines spell a self-numbering key differently. It is the only part of these tables that
  // depends on the engine, and goes in through %1.
  const QString id = engine == Location::Engine::SQLite
                         ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                         : QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
  // The order matters: tables come before the rows put into them, and the version row must stay
  // second, because olderEntryIsReadAsItStands replaces the statement at index 1 to write another
  // version.
  return {QStringLiteral("CREATE TABLE pw_schema (version INTEGER NOT NULL)"),
          QStringLiteral("INSERT INTO pw_schema (version) VALUES (2)"),
          QStringLiteral("CREATE TABLE pw_entries (id %1, time TEXT NOT NULL, station TEXT NOT NULL, "
                         "os_user TEXT NOT NULL, port TEXT NOT NULL, usb_vendor TEXT NOT NULL, "
                         "usb_product TEXT NOT NULL, serial_number TEXT NOT NULL, location TEXT NOT NULL, "
                         "page TEXT NOT NULL, kind TEXT NOT NULL, outcome TEXT NOT NULL, "
                         "message TEXT NOT NULL, account TEXT NOT NULL, field_values TEXT NOT NULL, "
                         "secrets TEXT NOT NULL)")
              .arg(id),
          QStringLiteral("CREATE TABLE pw_claims (account TEXT NOT NULL PRIMARY KEY, station TEXT NOT NULL, "
                         "port TEXT NOT NULL, usb_vendor TEXT NOT NULL, usb_product TEXT NOT NULL, "
                         "serial_number TEXT NOT NULL, location TEXT NOT NULL, time TEXT NOT NULL, "
                         "token TEXT NOT NULL)"),
          QStringLiteral("INSERT INTO pw_claims VALUES ('777', 'old', '/dev/ttyUSB0', '1a86', '7523', 'A1', "
                         "'', '2025-01-01T00:00:00.000Z', 'tok-777')")};
}

// Version 2 kept claims without a state: they were taken for writes that
// went out, so they stand verified, of no known process: read as they are
// when the record is only looked at (nothing upgraded), and so after the upgrade.
TEST_P(RecordTest, ClaimsOfAVersion2RecordAreVerifiedWhetherLookedAtOrUpgraded) {
  olderRecord();
  // SQLite creates a missing file but not a missing folder, and here the file is written by plain
  // statements before OpenStore has had a chance to run.
  if (GetParam() == Location::Engine::SQLite) QDir().mkpath(QFileInfo(location.path).absolutePath());
  QString error;
  ASSERT_TRUE(sql(Version2Record(GetParam()), &error)) << error.toStdString();
  // The read-only pass has to come first. The upgrade changes the record for good, so after it
  // there would be no version 2 left to look at.
  for (bool readOnly : {true, false}) {
    if (!readOnly) administratorUpgrades();
    OpenOptions options;
    options.readOnly = readOnly;
    auto opened = OpenStore(location, options);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Store>>(opened))
        << std::get<StoreError>(opened).message.toStdString();
    // Refers into `opened`, which ends with each pass. The read-only store is therefore closed
    // before the next pass upgrades the record.
    auto& store = *std::get<std::unique_ptr<Store>>(opened);
    auto kept = std::get<QList<Claim>>(ClaimsOf(store));
    ASSERT_EQ(kept.size(), 1) << "read-only " << readOnly;
    EXPECT_EQ(kept[0].account, QStringLiteral("777"));
    EXPECT_EQ(kept[0].state, ClaimState::Verified);
    EXPECT_EQ(kept[0].pid, 0);
    EXPECT_EQ(kept[0].token, QStringLiteral("tok-777"));
    EXPECT_EQ(kept[0].device.serialNumber, QStringLiteral("A1"));
    EXPECT_TRUE(std::get<QList<Entry>>(store.find({})).isEmpty());
    if (readOnly) {
      EXPECT_TRUE(sql({QStringLiteral("SELECT 1 FROM pw_schema WHERE version = 2")})) << "not upgraded by looking";
      QString missing;
      // Version 2 has no state column, so this query has to fail. The Verified state seen above
      // was thus supplied while reading and not written to the table.
      EXPECT_FALSE(sql({QStringLiteral("SELECT state FROM pw_claims")}, &missing));
      // A write through a read-only store is an error and not a refused claim: account 1 is free,
      // so an answer with granted false would mislead the caller.
      EXPECT_TRUE(std::holds_alternative<StoreError>(store.claim(MakeClaim(QStringLiteral("1"), QStringLiteral("s")),
                                                                 ClaimMode::Free)));
    } else {
      // Still held against another radio.
      EXPECT_FALSE(std::get<ClaimAnswer>(store.claim(MakeClaim(QStringLiteral("777"), QStringLiteral("s")),
                                                     ClaimMode::Free)).granted);
    }
  }
}

// Two stations, each with its own connection, open a new record and claim
// the same accounts at the same moment: both find the tables made once, and
// the database grants each account exactly once.
TEST_P(RecordTest, TwoConnectionsClaimingTheSameAccountsAtOnceWinEachOnce) {
  if (GetParam() == Location::Engine::SQLite) QDir().mkpath(QFileInfo(location.path).absolutePath());
  constexpr int kAccounts = 60;
  std::atomic<int> ready{0};
  std::atomic<int> granted[2] = {0, 0};
  QStringList errors[2];
  const Location where = location;
  // The account loop must run in both threads at once, so each gets its own station number and
  // location by value; n is a parameter that is gone once this lambda returns. The counters and
  // error lists are shared by reference, and stay alive because both threads are waited for below.
  auto station = [&](int n) {
    return QThread::create([&, n, where] {
      // Each thread opens its own store on the new record, so creating the tables is part of the
      // race and no connection is shared between threads.
      auto opened = OpenStore(where);
      if (auto* e = std::get_if<StoreError>(&opened)) {
        errors[n] << e->message;
        // Counted on failure too. Otherwise the other station would wait for a second arrival that
        // never comes, and the test would hang instead of reporting the error.
        ++ready;
        return;
      }
      auto& store = *std::get<std::unique_ptr<Store>>(opened);
      // Both stations meet here after opening and before the first claim, so that one does not
      // finish its claims while the other is still connecting.
      ++ready;
      while (ready.load() < 2) QThread::yieldCurrentThread();
      for (int i = 0; i < kAccounts; ++i) {
        auto r = store.claim(MakeClaim(QString::number(5000 + i), QStringLiteral("柜台%1").arg(n)), ClaimMode::Free);
        if (auto* e = std::get_if<StoreError>(&r)) errors[n] << e->message;
        else if (std::get<ClaimAnswer>(r).granted) ++granted[n];
      }
    });
  };
  std::unique_ptr<QThread> threads[2] = {std::unique_ptr<QThread>(station(0)), std::unique_ptr<QThread>(station(1))};
  for (auto& t : threads) t->start();
  // Both threads must have ended before the error lists are read: they are plain lists without a
  // lock, each written by one thread only.
  for (auto& t : threads) t->wait();
  EXPECT_TRUE(errors[0].isEmpty()) << errors[0].join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(errors[1].isEmpty()) << errors[1].join(QLatin1Char('\n')).toStdString();
  // Both stations ask for the same 60 accounts. An account granted to both pushes the sum above
  // 60, and one granted to neither pulls it below.
  EXPECT_EQ(granted[0] + granted[1], kAccounts);
}

// A batch's ports: the program opens the record once, then each port opens
// its own connection with the tables taken as ready, and all of them append
// and claim at the same moments. Nothing fails for a busy file, and every
// entry and every account is kept.
TEST_P(RecordTest, PortsOpenedAfterTheFirstConnectionAppendAndClaimTogether) {
  // This connection has to be opened before any port thread starts: it makes the tables that
  // tablesReady tells the others to take for granted.
  auto first = open();
  ASSERT_TRUE(first);
  constexpr int kPorts = 16;
  constexpr int kRows = 15;
  OpenOptions options;
  options.tablesReady = true;
  std::atomic<int> ready{0};
  std::atomic<int> granted{0};
  QStringList errors[kPorts];
  const Location where = location;
  std::vector<std::unique_ptr<QThread>> ports;
  // The loop variable is captured by value, since it moves on while the threads run; by reference,
  // ports would mix up their numbers and error lists.
  for (int n = 0; n < kPorts; ++n)
    ports.emplace_back(QThread::create([&, n, where] {
      auto opened = OpenStore(where, options);
      // Raised before the result is looked at, so a port that cannot open still counts and the
      // remaining ports do not wait for it forever.
      ++ready;
      if (auto* e = std::get_if<StoreError>(&opened)) {
        errors[n] << e->message;
        return;
      }
      auto& store = *std::get<std::unique_ptr<Store>>(opened);
      while (ready.load() < kPorts) QThread::yieldCurrentThread();
      for (int i = 0; i < kRows; ++i) {
        // Each port has a range of its own: port 0 uses 7000 to 7014 and port 15 uses 8500 to
        // 8514. No two ports ask for the same account, so every claim must be granted. The ranges
        // stay apart only while kRows is at most 100.
        const QString account = QString::number(7000 + n * 100 + i);
        Entry e = MakeEntry(account, QStringLiteral("/dev/ttyUSB%1").arg(n), kT0.addSecs(i));
        if (auto error = store.append(e)) errors[n] << error->message;
        auto r = store.claim(MakeClaim(account, QStringLiteral("柜台")), ClaimMode::Free);
        if (auto* error = std::get_if<StoreError>(&r)) errors[n] << error->message;
        else if (std::get<ClaimAnswer>(r).granted) ++granted;
      }
    }));
  for (auto& t : ports) t->start();
  for (auto& t : ports) t->wait();
  for (const QStringList& e : errors) EXPECT_TRUE(e.isEmpty()) << e.join(QLatin1Char('\n')).toStdString();
  // 16 ports with 15 rows each make 240 grants, and as many entries below. These are read through
  // the first connection, which must see what the others wrote after it was opened.
  EXPECT_EQ(granted.load(), kPorts * kRows);
  EXPECT_EQ(Found(*first, {}).size(), kPorts * kRows);
}

TEST_P(RecordTest, PurgeDeletesOlderEntriesAndKeepsTheClaims) {
  auto store = open();
  ASSERT_TRUE(store);
  // Four entries one day apart: 1001 on day 0 up to 1004 on day 3.
  for (int i = 0; i < 4; ++i) {
    Entry e = MakeEntry(QString::number(1001 + i), QStringLiteral("/dev/ttyUSB0"), kT0.addDays(i));
    ASSERT_FALSE(store->append(e));
  }
  ASSERT_TRUE(std::get<ClaimAnswer>(store->claim(MakeClaim(QStringLiteral("1001"), QStringLiteral("柜台1")),
                                                 ClaimMode::Free)).granted);
  // The limit is the exact time of the entry for 1003. Only entries before it go, 1001 and 1002,
  // hence the count of 2; the one at the limit stays.
  auto purged = store->purgeBefore(kT0.addDays(2));
  ASSERT_TRUE(std::holds_alternative<int>(purged));
  EXPECT_EQ(std::get<int>(purged), 2);
  QStringList accounts;
  for (const Entry& e : Found(*store, {})) accounts << e.account;
  EXPECT_EQ(accounts, (QStringList{QStringLiteral("1004"), QStringLiteral("1003")}));
  // The entry for 1001 is gone by now, but its claim is not: another station is still refused, so
  // purging history does not free accounts for reuse.
  EXPECT_FALSE(std::get<ClaimAnswer>(store->claim(MakeClaim(QStringLiteral("1001"), QStringLiteral("柜台2")),
                                                  ClaimMode::Free)).granted);
}

// Version 1 kept entries without claims; opening it adds them and keeps the entries.
TEST_P(RecordTest, AnOlderRecordIsUpgradedInPlace) {
  olderRecord();
  const bool sqlite = GetParam() == Location::Engine::SQLite;
  if (sqlite) QDir().mkpath(QFileInfo(location.path).absolutePath());
  const QString id = sqlite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                            : QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
  QString error;
  ASSERT_TRUE(sql({QStringLiteral("CREATE TABLE pw_schema (version INTEGER NOT NULL)"),
                   QStringLiteral("INSERT INTO pw_schema (version) VALUES (1)"),
                   QStringLiteral("CREATE TABLE pw_entries (id %1, time TEXT NOT NULL, station TEXT NOT NULL, "
                                  "os_user TEXT NOT NULL, port TEXT NOT NULL, usb_vendor TEXT NOT NULL, "
                                  "usb_product TEXT NOT NULL, serial_number TEXT NOT NULL, location TEXT NOT NULL, "
                                  "page TEXT NOT NULL, kind TEXT NOT NULL, outcome TEXT NOT NULL, "
                                  "message TEXT NOT NULL, account TEXT NOT NULL, field_values TEXT NOT NULL, "
                                  "secrets TEXT NOT NULL)")
                       .arg(id),
                   QStringLiteral("INSERT INTO pw_entries (time, station, os_user, port, usb_vendor, usb_product, "
                                  "serial_number, location, page, kind, outcome, message, account, field_values, "
                                  "secrets) VALUES ('2025-01-01T00:00:00.000Z', 'old', 'u', '/dev/ttyS0', '', '', "
                                  "'', '', 'main', 'read', 'read', '', '777', '{\"account\":\"777\"}', '{}')")},
                  &error))
      << error.toStdString();
  // Only the server's record needs this step. A SQLite record is upgraded by the plain open()
  // below, without an administrator.
  if (!sqlite) {
    // A station leaves a shop's record as it is, and says who upgrades it.
    auto refused = OpenStore(location);
    ASSERT_TRUE(std::holds_alternative<StoreError>(refused));
    EXPECT_EQ(std::get<StoreError>(refused).kind, StoreError::Kind::OlderSchema);
    EXPECT_TRUE(std::get<StoreError>(refused).message.contains(QStringLiteral("record setup")))
        << std::get<StoreError>(refused).message.toStdString();
    EXPECT_TRUE(sql({QStringLiteral("SELECT 1 FROM pw_schema WHERE version = 1")}));
    administratorUpgrades();
  }
  auto store = open();
  ASSERT_TRUE(store);
  const QList<Entry> kept = Found(*store, {});
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept[0].station, QStringLiteral("old"));
  EXPECT_EQ(kept[0].values.value(QStringLiteral("account")), QStringLiteral("777"));
  // The old entry for 777 does not count as a claim. The claims table added by the upgrade starts
  // without one for it, so the first to ask gets the account.
  EXPECT_TRUE(std::get<ClaimAnswer>(store->claim(MakeClaim(QStringLiteral("777"), QStringLiteral("s")),
                                                 ClaimMode::Free)).granted);
  store.reset();
  ASSERT_TRUE(sql({QStringLiteral("SELECT 1 FROM pw_schema WHERE version = %1").arg(kSchemaVersion)}));
}

// The older versions a record may still be found in, with one entry each, as
// the program before wrote them: what each added to version 2's tables, and
// what its entry holds of an order.
struct OlderVersion {
  int version;
  // Run after the version 2 tables exist and before the entry is inserted, since they add the
  // columns that the entry may name.
  QStringList added;
  QString entry;
  // What reading the entry must give, also for a version whose table has no such columns: version
  // 2 expects an empty order and row 0.
  QString order;
  int orderRow;
};

// Left without its closing bracket, so that each version can add its own columns before closing
// the list and giving the values.
const QString kOlderEntryColumns = QStringLiteral(
    "INSERT INTO pw_entries (time, station, os_user, port, usb_vendor, usb_product, serial_number, location, page, "
    "kind, outcome, message, account, field_values, secrets");

// Version 2 has its own branch and any other number gives the version 4 data; the tests pass only
// 2 and 4. Another version needs a branch of its own here.
OlderVersion Older(int version) {
  if (version == 2)
    return {2,
            {},
            kOlderEntryColumns + ") VALUES ('2025-01-01T00:00:00.000Z', 'old', 'u', '/dev/ttyS0', '', '', '', '', "
                                 "'main', 'write', 'verified', '', '777', '{}', '{}')",
            QString(),
            0};
  // Version 4: claims with their state and process, entries with their order; no label.
  return {4,
          {QStringLiteral("ALTER TABLE pw_claims ADD COLUMN state TEXT NOT NULL DEFAULT 'verified'"),
           QStringLiteral("ALTER TABLE pw_claims ADD COLUMN pid BIGINT NOT NULL DEFAULT 0"),
           QStringLiteral("ALTER TABLE pw_entries ADD COLUMN order_id TEXT NOT NULL DEFAULT ''"),
           QStringLiteral("ALTER TABLE pw_entries ADD COLUMN order_row INTEGER NOT NULL DEFAULT 0")},
          kOlderEntryColumns + ", order_id, order_row) VALUES ('2025-01-01T00:00:00.000Z', 'old', 'u', "
                               "'/dev/ttyS0', '', '', '', '', 'main', 'write', 'verified', '', '777', '{}', '{}', "
                               "'/orders/a.csv', 3)",
          QStringLiteral("/orders/a.csv"),
          3};
}

// A fixture of its own lets the tests of older versions share one helper that uses the record
// fixture's members. It also makes them a separate suite, which has to be instantiated separately
// at the end.
class OlderRecordTest : public RecordTest {
 protected:
  void olderEntryIsReadAsItStands(int version, const Query& findsNothing);
};

// Writes a record of that older version with its one entry, then opens it
// looked at (nothing upgraded) and upgraded: either way the entry is read as
// it stands, with no label, and `findsNothing` finds nothing of it.
void OlderRecordTest::olderEntryIsReadAsItStands(int version, const Query& findsNothing) {
  const OlderVersion older = Older(version);
  olderRecord();
  if (GetParam() == Location::Engine::SQLite) QDir().mkpath(QFileInfo(location.path).absolutePath());
  QStringList statements = Version2Record(GetParam());
  // Index 1 is the version row in Version2Record. For version 4 the record starts as version 2
  // tables marked 4, and the added columns then make the mark true.
  statements.replace(1, QStringLiteral("INSERT INTO pw_schema (version) VALUES (%1)").arg(version));
  statements << older.added << older.entry;
  QString error;
  ASSERT_TRUE(sql(statements, &error)) << error.toStdString();
  for (bool readOnly : {true, false}) {
    // Both passes run the same checks, so a failure needs this note to tell which of them it came
    // from.
    SCOPED_TRACE(readOnly ? "looked at" : "upgraded");
    if (!readOnly) administratorUpgrades();
    OpenOptions options;
    options.readOnly = readOnly;
    auto opened = OpenStore(location, options);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Store>>(opened))
        << std::get<StoreError>(opened).message.toStdString();
    Store& store = *std::get<std::unique_ptr<Store>>(opened);
    const QList<Entry> all = Found(store, {});
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].label, QString());
    EXPECT_EQ(all[0].order, older.order);
    EXPECT_EQ(all[0].orderRow, older.orderRow);
    EXPECT_TRUE(Found(store, findsNothing).isEmpty());
  }
  ASSERT_TRUE(sql({QStringLiteral("SELECT 1 FROM pw_schema WHERE version = %1").arg(kSchemaVersion)}));
}

// Entries keep the order and row they were written for; an older record's
// entries belong to no order, whether it is only looked at or upgraded.
TEST_P(OlderRecordTest, EntriesKeepTheirOrderAndRowAndAnOlderRecordsBelongToNone) {
  const QString order = QStringLiteral("/home/dealer/orders/客户A.csv");
  Query ofOrder;
  ofOrder.order = order;
  olderEntryIsReadAsItStands(2, ofOrder);
  // A fatal assertion inside the helper leaves only the helper. Without this check the test would
  // go on with a record that was not written or not upgraded.
  if (HasFatalFailure()) return;
  auto store = open();
  ASSERT_TRUE(store);
  Entry first = MakeEntry(QStringLiteral("1001"), QStringLiteral("/dev/ttyUSB0"), kT0);
  first.order = order;
  first.orderRow = 1;
  Entry other = MakeEntry(QStringLiteral("2001"), QStringLiteral("/dev/ttyUSB1"), kT0.addSecs(10));
  other.order = QStringLiteral("/home/dealer/orders/客户B.csv");
  // The same row number as in the first order, on purpose: only the order itself tells the two
  // entries apart.
  other.orderRow = 1;
  Entry second = MakeEntry(QStringLiteral("1002"), QStringLiteral("/dev/ttyUSB1"), kT0.addSecs(20));
  second.order = order;
  second.orderRow = 2;
  // Pointers, because a braced list of entries would hold constant copies, and append needs the
  // entry itself to set its id.
  for (Entry* e : {&first, &other, &second}) ASSERT_FALSE(store->append(*e));
  QList<std::pair<QString, int>> found;
  for (const Entry& e : Found(*store, ofOrder)) found.append({e.account, e.orderRow});
  // Newest first, as without the filter: row 2 was written at 20 seconds and row 1 at 0. The entry
  // of the other order, at 10 seconds, lies between them and must be missing.
  EXPECT_EQ(found, (QList<std::pair<QString, int>>{{"1002", 2}, {"1001", 1}}));
}

// A record of version 4 (entries with their order, no label): looked at, its
// entries carry no label and no label finds any; upgraded, they keep
// everything else, and new entries keep their label, which is only ever a
// value of the statements (a label that reads as SQL stays a label).
TEST_P(OlderRecordTest, AVersion4RecordIsUpgradedAndEntriesKeepTheirLabel) {
  const QString label = QStringLiteral("IMEI 86'0; DROP TABLE pw_entries; -- \"7\",8 ?");
  Query ofLabel;
  ofLabel.label = label;
  olderEntryIsReadAsItStands(4, ofLabel);
  if (HasFatalFailure()) return;
  auto store = open();
  ASSERT_TRUE(store);
  Entry labelled = MakeEntry(QStringLiteral("1001"), QStringLiteral("/dev/ttyUSB0"), kT0);
  labelled.label = label;
  Entry other = MakeEntry(QStringLiteral("1002"), QStringLiteral("/dev/ttyUSB1"), kT0.addSecs(10));
  // Begins like the other label, up to IMEI 86. A search cut off at the quote and matched by its
  // beginning would find this entry as well.
  other.label = QStringLiteral("IMEI 861");
  for (Entry* e : {&labelled, &other}) ASSERT_FALSE(store->append(*e));
  const QList<Entry> found = Found(*store, ofLabel);
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].account, QStringLiteral("1001"));
  EXPECT_EQ(found[0].label, label);
  // The old entry and the two new ones. This also shows that the DROP TABLE inside the label was
  // not carried out.
  EXPECT_EQ(Found(*store, {}).size(), 3);
}

TEST_P(RecordTest, ANewerRecordIsRefusedAndNothingIsWrittenToIt) {
  olderRecord();
  const bool sqlite = GetParam() == Location::Engine::SQLite;
  if (sqlite) QDir().mkpath(QFileInfo(location.path).absolutePath());
  // One above the current version, so the record stays a newer one whenever kSchemaVersion is
  // raised. The extra table stands for content this version does not know.
  ASSERT_TRUE(sql({QStringLiteral("CREATE TABLE pw_schema (version INTEGER NOT NULL)"),
                   QStringLiteral("INSERT INTO pw_schema (version) VALUES (%1)").arg(kSchemaVersion + 1),
                   QStringLiteral("CREATE TABLE pw_future (x INTEGER)")}));
  // The whole file is kept to be compared byte for byte after the refusal. A server has no such
  // file, so there only the missing table is checked.
  QByteArray before;
  if (sqlite) {
    QFile f(location.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    before = f.readAll();
  }
  auto opened = OpenStore(location);
  auto* error = std::get_if<StoreError>(&opened);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->kind, StoreError::Kind::NewerSchema);
  EXPECT_TRUE(error->message.contains(QStringLiteral("较新版本"))) << error->message.toStdString();
  // Nothing was added: no tables of this version, and the file unchanged.
  QString missing;
  // The table must not exist, so the query has to fail; if it succeeds, opening created tables
  // before it looked at the version.
  EXPECT_FALSE(sql({QStringLiteral("SELECT 1 FROM pw_entries")}, &missing));
  if (sqlite) {
    QFile f(location.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordTest,
                         testing::Values(Location::Engine::SQLite, Location::Engine::PostgreSQL), EngineName);
// The instantiation above covers only tests declared on RecordTest. Those on the derived fixture
// need this one to run on both engines.
INSTANTIATE_TEST_SUITE_P(Engines, OlderRecordTest,
                         testing::Values(Location::Engine::SQLite, Location::Engine::PostgreSQL), EngineName);

TEST(SqliteRecordTest, TheFileIsCreatedForItsOwnerOnlyWithWriteAheadLogging) {
  QTemporaryDir dir;
  // Neither of the two folders exists yet, so opening the store has to create the whole path and
  // not just the file.
  const QString path = dir.filePath(QStringLiteral("new/folder/history.sqlite"));
  {
    auto opened = OpenStore(SqliteLocation(path));
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Store>>(opened))
        << std::get<StoreError>(opened).message.toStdString();
    Entry e = MakeEntry(QStringLiteral("1001"), QStringLiteral("/dev/ttyUSB0"), kT0);
    ASSERT_FALSE(std::get<std::unique_ptr<Store>>(opened)->append(e));
    // Checked while the store is still open, because SQLite normally removes the -wal file when
    // the last connection closes. The append before it makes sure there is something in the log.
    for (const QString& file : {path, path + QStringLiteral("-wal")}) {
      ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
#ifdef Q_OS_WIN
      EXPECT_FALSE(OpenToOthers(file)) << file.toStdString();
#else
      // Qt also reports the current user's own rights as the User flags, next to those of the
      // owner. They are masked out; any right left for the group, for others or to execute makes
      // the comparison fail.
      EXPECT_EQ(QFileInfo(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                QFileDevice::ReadOwner | QFileDevice::WriteOwner)
          << file.toStdString();
#endif
    }
  }
  const QString name = QStringLiteral("pw-test-wal");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("wal"));
  }
  // Has to come after the block above: the database and query objects must be gone first, or Qt
  // warns that the connection is still in use.
  QSqlDatabase::removeDatabase(name);
}

TEST(SqliteRecordTest, AFileThatIsNoRecordIsRefusedWithAMessage) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("history.sqlite"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'x'));
  // QFile buffers its writes, so the file is closed before the store opens it; otherwise the store
  // might find an empty file, which SQLite takes for a new database.
  f.close();
  auto opened = OpenStore(SqliteLocation(path));
  ASSERT_TRUE(std::holds_alternative<StoreError>(opened));
  EXPECT_FALSE(std::get<StoreError>(opened).message.isEmpty());
}

}  // namespace
}  // namespace pw::record::test
