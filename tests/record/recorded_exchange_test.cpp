// One page's exchange with its record, on a real SQLite file and fake steps:
// which steps run in which order, the entries each policy leaves, and what
// becomes of the account's claim as the exchange ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include "record/entry_from_page.h"
#include "record/recorded_exchange.h"

namespace pw::record::test {
namespace {

// Runs RunRecordedExchange with fake steps against a real SQLite store and checks what each run
// leaves: the order in which the steps reported themselves, the entries stored and the claims
// held. Write builds an exchange whose callbacks append to the fixture's members, Recorder ties a
// run to the store through Access, and Entries and Claims read the store back. Those members
// outlive a run, so the table tests call Fresh before each case, or one case's steps would be
// counted in the next.
const QString kStation = QStringLiteral("柜台1");
const QString kPort = QStringLiteral("/dev/ttyUSB0");
const Device kAdapter{QStringLiteral("1a86"), QStringLiteral("7523"), QStringLiteral("A1"),
                      QStringLiteral("/dev/serial/by-path/usb-0:2:1.0-port0")};

// Only the account varies: the tests use 1001 for what the radio held and 1002 for what is
// written, so an entry's account tells which step's values it came from.
Values Main(const QString& account) {
  return {{QStringLiteral("ip"), QStringLiteral("10.0.0.1")},
          {QStringLiteral("account"), account},
          {QStringLiteral("password"), QStringLiteral("s3cret")},
          {QStringLiteral("switch"), QStringLiteral("on")}};
}

// The record as a program reaches it, its failures kept; `appendFails`: every
// entry is refused, as on a full disk.
class Access : public RecordAccess {
 public:
  explicit Access(Store* store) : store_(store) {}
  Store* store() override { return store_; }
  // Kept rather than raised as a test failure, because a run on a full store is expected to report
  // here; other tests check that the list stays empty.
  void failed(const QString& why) override { failures << why; }
  QStringList failures;

 private:
  Store* store_;
};

// Only append fails; finding, claiming and the rest go through to the wrapped store. A test can so
// see what a lost entry alone does to a run. It holds a reference, so the wrapped store must
// outlive it.
class FullStore : public Store {
 public:
  explicit FullStore(Store& inner) : inner_(inner) {}
  Done append(Entry&) override { return StoreError{StoreError::Kind::Failed, QStringLiteral("磁盘已满")}; }
  Result<QList<Entry>> find(const Query& q) override { return inner_.find(q); }
  Result<ClaimAnswer> claim(const Claim& c, ClaimMode m) override { return inner_.claim(c, m); }
  Result<ClaimAnswer> takeOver(const Claim& c, const QString& t) override { return inner_.takeOver(c, t); }
  Result<bool> confirm(const QString& a, const QString& t) override { return inner_.confirm(a, t); }
  Done release(const QString& a, const QString& t) override { return inner_.release(a, t); }
  Result<QList<Claim>> claims(const QString& a) override { return inner_.claims(a); }
  Result<QList<RowClaim>> rows(const QString& o) override { return inner_.rows(o); }
  Result<bool> takeRow(const RowClaim& c) override { return inner_.takeRow(c); }
  Result<bool> updateRow(const RowClaim& c, const QString& t) override { return inner_.updateRow(c, t); }
  Result<bool> releaseRow(const QString& o, int r, const QString& t) override { return inner_.releaseRow(o, r, t); }
  Result<int> purgeBefore(const QDateTime& b) override { return inner_.purgeBefore(b); }

 private:
  Store& inner_;
};

class RecordedExchangeTest : public testing::Test {
 protected:
  void SetUp() override { Fresh(); }

  // A new record, for each case of a table.
  void Fresh() {
    // Replaces the store, so an Access, recorder or FullStore made from the old one must not be
    // used after this call; the tests make theirs after Fresh, inside the loop.
    store.reset();
    steps.clear();
    refusals.clear();
    preparedWith.reset();
    // The counter gives each call a file of its own in the one temporary folder: SetUp opens
    // history1.sqlite, and a table's first case history2.sqlite.
    auto opened = OpenStore(SqliteLocation(dir.filePath(QStringLiteral("history%1.sqlite").arg(++records))));
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Store>>(opened));
    store = std::move(std::get<std::unique_ptr<Store>>(opened));
  }

  // Station, port and device are the same ones ClaimHere uses, which is what makes its claim count
  // as this radio's. The device is given as a callable, not as a value.
  PortRecorder Recorder(Access& access) {
    return PortRecorder(access, kStation, QStringLiteral("dealer"), kPort, [] { return kAdapter; });
  }

  // A main page write whose steps say what they did in `steps`: the backup
  // reads `held`, the write sends `values` and ends as `outcome`.
  RecordedExchange Write(const Values& held, const Values& values, pw::Outcome outcome,
                         pw::Outcome backupOutcome = pw::Outcome::Ok) {
    // The callbacks copy the values and outcomes they were built with but reach the fixture
    // through the captured this, so the exchange can be returned and changed by a test while its
    // trace still lands in the fixture.
    RecordedExchange x;
    x.page = page_name::kMain;
    x.direction = Direction::Write;
    // Notes the held values before it ends, whatever backupOutcome is, so a failed backup in these
    // tests is one that had values and still ended badly.
    x.backup = [=](const Note& note) {
      steps << QStringLiteral("backup");
      note(held);
      return Ended{backupOutcome, QStringLiteral("读取成功!")};
    };
    x.prepare = [=](const Values& fromRadio) {
      steps << QStringLiteral("prepare");
      preparedWith = fromRadio;
      // The empty second member lets the run go on; an Ended there would stop it before the claim.
      return RecordedExchange::Prepared{values, std::nullopt};
    };
    // The returned text is what the refused write's entry must carry as its message.
    x.claimRefused = [=](const ClaimRefusal& refusal) {
      steps << QStringLiteral("refused");
      refusals.append(refusal);
      return QStringLiteral("账号已被占用");
    };
    // Also the step that runs when a test turns the direction to Read, so a read leaves "write" in
    // the trace.
    x.exchange = [=](const Note& note) {
      steps << QStringLiteral("write");
      note(values);
      return Ended{outcome, QStringLiteral("写入的结果")};
    };
    return x;
  }

  // Passwords are asked for so that a backup's secrets can be compared. A failed query makes
  // std::get throw, which fails the test instead of passing for a record without entries.
  QList<Entry> Entries() {
    Query q;
    q.withPasswords = true;
    QList<Entry> found = std::get<QList<Entry>>(store->find(q));
    std::reverse(found.begin(), found.end());  // oldest first
    return found;
  }
  QList<Claim> Claims(const QString& account = QString()) {
    return std::get<QList<Claim>>(store->claims(account));
  }
  // Another radio's claim on the account.
  void ClaimElsewhere(const QString& account, ClaimState state) {
    // Station, port and device all differ from this radio's, so nothing can match by chance.
    // Reassign has it granted in whichever state the case needs.
    const Claim other{account, QStringLiteral("工位2"), QStringLiteral("COM9"), {}, QDateTime::currentDateTimeUtc(),
                      QUuid::createUuid().toString(), state, 1};
    ASSERT_TRUE(std::get<ClaimAnswer>(store->claim(other, ClaimMode::Reassign)).granted);
  }
  // This radio's verified claim, as an earlier write left it.
  void ClaimHere(const QString& account) {
    // The token is a new one that the recorder is not given, so only the station, port and device
    // mark the claim as this radio's.
    const Claim ours{account, kStation, kPort, kAdapter, QDateTime::currentDateTimeUtc(),
                     QUuid::createUuid().toString(), ClaimState::Verified, 1};
    ASSERT_TRUE(std::get<ClaimAnswer>(store->claim(ours, ClaimMode::Reassign)).granted);
  }

  // The strict policy: the account is claimed before the write, and a backup that is made must
  // also be stored. A default RecordPolicy stands for the windows in these tests.
  static RecordPolicy CommandLine(bool backup = true, bool allowReuse = false) {
    RecordPolicy p;
    p.backup = backup;
    p.backupMustBeStored = backup;
    p.claims = RecordPolicy::Claims::BeforeWrite;
    p.allowReuse = allowReuse;
    return p;
  }

  QTemporaryDir dir;
  int records = 0;
  std::unique_ptr<Store> store;
  QStringList steps;
  QList<ClaimRefusal> refusals;
  // Without a value the preparation did not run; an empty Values means it ran with nothing read
  // from the radio. The first test needs the two kept apart.
  std::optional<Values> preparedWith;  // what the radio held, as the write's preparation got it
};

TEST_F(RecordedExchangeTest, EachPolicyRunsItsStepsInOrderAndRecordsThem) {
  struct Case {
    const char* name;
    Direction direction;
    RecordPolicy policy;
    QStringList steps;
    QList<Kind> entries;
  };
  RecordPolicy windows;
  RecordPolicy windowsWithBackup;
  windowsWithBackup.backup = true;
  const Case cases[] = {
      {"windows", Direction::Write, windows, {"prepare", "write"}, {Kind::Write}},
      {"windows with backups", Direction::Write, windowsWithBackup, {"backup", "prepare", "write"},
       {Kind::Backup, Kind::Write}},
      {"command line", Direction::Write, CommandLine(), {"backup", "prepare", "write"}, {Kind::Backup, Kind::Write}},
      {"command line, no backup", Direction::Write, CommandLine(false), {"prepare", "write"}, {Kind::Write}},
      // A read neither backs up nor prepares, whatever the policy.
      {"read", Direction::Read, CommandLine(), {"write"}, {Kind::Read}},
  };
  // Each case holds 1001 and writes 1002, so a backup entry with the wrong values would show by
  // its account.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Access access(store.get());
    PortRecorder recorder = Recorder(access);
    RecordedExchange x = Write(Main(QStringLiteral("1001")), Main(QStringLiteral("1002")), pw::Outcome::Ok);
    // Only the direction changes; the backup and prepare callbacks stay set, so their absence from
    // the trace shows that the run itself skipped them for a read.
    x.direction = c.direction;
    const RecordedResult result = RunRecordedExchange(&recorder, x, c.policy);
    EXPECT_EQ(result.stop, RecordedResult::Stop::None);
    EXPECT_EQ(result.ended.outcome, pw::Outcome::Ok);
    EXPECT_EQ(steps, c.steps);
    // What the radio held completes the write only where it was read.
    if (preparedWith) {
      // With a backup the preparation gets the held values of 1001, without one an empty set. The
      // read case never comes here, as nothing was prepared.
      EXPECT_EQ(*preparedWith, c.steps.contains("backup") ? Main("1001") : Values());
    }
    const QList<Entry> entries = Entries();
    ASSERT_EQ(entries.size(), c.entries.size());
    for (int i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      EXPECT_EQ(e.kind, c.entries[i]);
      EXPECT_EQ(e.station, kStation);
      EXPECT_EQ(e.port, kPort);
      EXPECT_EQ(e.device, kAdapter);
      EXPECT_EQ(e.page, page_name::kMain);
      if (e.kind == Kind::Backup) {
        EXPECT_EQ(e.account, QStringLiteral("1001"));
        EXPECT_EQ(e.outcome, Outcome::Read);
        EXPECT_EQ(e.message, QStringLiteral("读取成功!"));
        EXPECT_EQ(e.secrets.value(QStringLiteral("password")), QStringLiteral("s3cret")) << "a backup is restorable";
      } else {
        EXPECT_EQ(e.account, QStringLiteral("1002"));
        // The same successful ending is stored as Verified for a write and as Read for a read.
        EXPECT_EQ(e.outcome, c.direction == Direction::Write ? Outcome::Verified : Outcome::Read);
        EXPECT_EQ(e.message, QStringLiteral("写入的结果"));
      }
    }
    EXPECT_TRUE(access.failures.isEmpty());
  }
}

// Whether the backup was read and kept decides whether the write goes out.
TEST_F(RecordedExchangeTest, ABackupNotReadOrNotKeptLeavesTheRadioUnwritten) {
  struct Case {
    const char* name;
    pw::Outcome backup;
    bool full;
    bool mustBeStored;
    RecordedResult::Stop stop;
  };
  const Case cases[] = {
      {"read failed", pw::Outcome::Failed, false, true, RecordedResult::Stop::Backup},
      {"no radio", pw::Outcome::LoginFailed, false, true, RecordedResult::Stop::Backup},
      {"stopped", pw::Outcome::Interrupted, false, true, RecordedResult::Stop::Backup},
      {"read failed, windows", pw::Outcome::Failed, false, false, RecordedResult::Stop::Backup},
      {"not kept", pw::Outcome::Ok, true, true, RecordedResult::Stop::BackupNotStored},
      {"not kept, windows", pw::Outcome::Ok, true, false, RecordedResult::Stop::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    FullStore full(*store);
    Access access(c.full ? static_cast<Store*>(&full) : store.get());
    PortRecorder recorder = Recorder(access);
    // The cases named for the windows change only backupMustBeStored; their claims are still made
    // before the write, unlike under a default policy.
    RecordPolicy policy = CommandLine();
    policy.backupMustBeStored = c.mustBeStored;
    const RecordedResult result =
        RunRecordedExchange(&recorder, Write(Main("1001"), Main("1002"), pw::Outcome::Ok, c.backup), policy);
    EXPECT_EQ(result.stop, c.stop);
    // With a full store and mustBeStored false the write still goes out; with true the same lost
    // entry stops it.
    EXPECT_EQ(steps.contains(QStringLiteral("write")), c.stop == RecordedResult::Stop::None);
    if (c.stop == RecordedResult::Stop::Backup) {
      EXPECT_EQ(result.ended.outcome, c.backup);
    }
    if (c.full) {
      // value(0) gives an empty string when nothing was reported, so a missing report fails the
      // comparison instead of reading past the list's end.
      EXPECT_EQ(access.failures.value(0), QStringLiteral("磁盘已满"));
      // No entry could be stored in this case, so the checks on entries below do not apply.
      continue;
    }
    const QList<Entry> entries = Entries();
    // A backup that failed is recorded too, with the outcome it had.
    ASSERT_EQ(entries.size(), 1) << "the backup's entry alone";
    EXPECT_EQ(entries[0].kind, Kind::Backup);
    EXPECT_EQ(entries[0].outcome, OutcomeOf(c.backup, Direction::Read));
    EXPECT_TRUE(Claims().isEmpty()) << "nothing was claimed for a write that never went out";
  }
}

TEST_F(RecordedExchangeTest, AClaimBeforeTheWriteIsSettledByHowItEnded) {
  // How each ending leaves the claim: verified, still pending, or given back (none).
  const std::pair<pw::Outcome, std::optional<ClaimState>> cases[] = {
      {pw::Outcome::Ok, ClaimState::Verified},    {pw::Outcome::Unverified, ClaimState::Pending},
      {pw::Outcome::Failed, std::nullopt},        {pw::Outcome::LoginFailed, std::nullopt},
      {pw::Outcome::Interrupted, std::nullopt},   {pw::Outcome::Refused, std::nullopt},
  };
  for (const auto& [outcome, claim] : cases) {
    SCOPED_TRACE(int(outcome));
    Fresh();
    Access access(store.get());
    PortRecorder recorder = Recorder(access);
    // While the write runs, the account is this radio's, pending.
    RecordedExchange x = Write({}, Main("1002"), outcome);
    // Copied before x.exchange is replaced, so that the wrapper can look at the claim first and
    // then run the original step.
    const auto write = x.exchange;
    // Capturing by reference works because the exchange runs inside this loop pass, while outcome,
    // write and the rest still exist.
    x.exchange = [&](const Note& note) {
      const QList<Claim> during = Claims(QStringLiteral("1002"));
      // An ASSERT would return without a value from a callback that must return an Ended, hence
      // EXPECT here and the check for an empty list before the first claim is read.
      EXPECT_EQ(during.size(), 1);
      if (!during.isEmpty()) {
        EXPECT_EQ(during[0].state, ClaimState::Pending);
        EXPECT_EQ(during[0].port, kPort);
        EXPECT_EQ(during[0].device, kAdapter);
        EXPECT_EQ(during[0].pid, QCoreApplication::applicationPid());
      }
      return write(note);
    };
    const RecordedResult result = RunRecordedExchange(&recorder, x, CommandLine(false));
    EXPECT_EQ(result.ended.outcome, outcome);
    ASSERT_EQ(Entries().size(), 1);
    EXPECT_EQ(Entries()[0].outcome, OutcomeOf(outcome, Direction::Write));
    const QList<Claim> after = Claims(QStringLiteral("1002"));
    // A case without a state expects the claim gone: Failed, for example, leaves no claim on 1002,
    // while Unverified leaves one pending.
    EXPECT_EQ(after.isEmpty(), !claim);
    if (claim && !after.isEmpty()) {
      EXPECT_EQ(after[0].state, *claim);
    }
  }
}

TEST_F(RecordedExchangeTest, AnAccountAnotherRadioHasIsRefusedBeforeTheWriteUnlessReuseIsAllowed) {
  for (const ClaimState state : {ClaimState::Verified, ClaimState::Pending}) {
    for (const bool reuse : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(ClaimStateWord(state)).arg(reuse).toStdString());
      Fresh();
      ClaimElsewhere(QStringLiteral("1002"), state);
      Access access(store.get());
      PortRecorder recorder = Recorder(access);
      const RecordedResult result =
          RunRecordedExchange(&recorder, Write({}, Main("1002"), pw::Outcome::Ok), CommandLine(false, reuse));
      const QList<Claim> claims = Claims(QStringLiteral("1002"));
      // One claim in both cases: allowed reuse moves the account to this radio instead of adding a
      // second holder.
      ASSERT_EQ(claims.size(), 1);
      if (reuse) {
        EXPECT_EQ(result.stop, RecordedResult::Stop::None);
        EXPECT_EQ(steps, QStringList({"prepare", "write"}));
        EXPECT_EQ(claims[0].port, kPort) << "the account is this radio's now";
        EXPECT_EQ(claims[0].state, ClaimState::Verified);
        continue;
      }
      EXPECT_EQ(result.stop, RecordedResult::Stop::Claim);
      EXPECT_EQ(result.ended.outcome, pw::Outcome::Refused);
      // The refusal comes after the preparation, since that step supplies the values whose account
      // is claimed.
      EXPECT_EQ(steps, QStringList({"prepare", "refused"})) << "nothing was sent";
      ASSERT_EQ(refusals.size(), 1);
      EXPECT_EQ(refusals[0].why, state == ClaimState::Verified ? ClaimRefusal::Why::Verified
                                                               : ClaimRefusal::Why::Pending);
      EXPECT_EQ(refusals[0].holder.station, QStringLiteral("工位2"));
      EXPECT_EQ(claims[0].port, QStringLiteral("COM9")) << "the other radio keeps it";
      const QList<Entry> entries = Entries();
      // The refused write is recorded although nothing was sent, with the text claimRefused
      // returned.
      ASSERT_EQ(entries.size(), 1);
      EXPECT_EQ(entries[0].kind, Kind::Write);
      EXPECT_EQ(entries[0].outcome, Outcome::Refused);
      EXPECT_EQ(entries[0].message, QStringLiteral("账号已被占用"));
      EXPECT_EQ(entries[0].account, QStringLiteral("1002"));
    }
  }
}

// The windows never refuse: the account a write verified is this radio's,
// whoever had it, and a write that was not verified claims nothing.
TEST_F(RecordedExchangeTest, AfterAVerifiedWriteItsAccountIsThisRadiosWhoeverHadIt) {
  for (const pw::Outcome outcome : {pw::Outcome::Ok, pw::Outcome::Unverified, pw::Outcome::Failed}) {
    SCOPED_TRACE(int(outcome));
    Fresh();
    ClaimElsewhere(QStringLiteral("1002"), ClaimState::Verified);
    Access access(store.get());
    PortRecorder recorder = Recorder(access);
    RecordedExchange x = Write({}, Main("1002"), outcome);
    // The preparation is optional: without it the run goes straight to the write, and the account
    // comes from the values that step notes.
    x.prepare = nullptr;
    const RecordedResult result = RunRecordedExchange(&recorder, x, RecordPolicy{});
    // Stop names a step that kept the write from going out, so it stays None even when the write
    // itself ends as Failed.
    EXPECT_EQ(result.stop, RecordedResult::Stop::None);
    EXPECT_EQ(steps, QStringList{"write"});
    const QList<Claim> claims = Claims(QStringLiteral("1002"));
    ASSERT_EQ(claims.size(), 1);
    // Only Ok moves 1002 from COM9 to this radio's port; after Unverified or Failed the earlier
    // holder keeps it, still verified.
    EXPECT_EQ(claims[0].port, outcome == pw::Outcome::Ok ? kPort : QStringLiteral("COM9"));
    EXPECT_EQ(claims[0].state, ClaimState::Verified);
  }
}

// A write over the account this radio held gives it back once verified, and
// leaves it this radio's when nothing went out.
TEST_F(RecordedExchangeTest, TheAccountTheRadioHeldIsGivenBackOnlyWhenTheWriteReplacedIt) {
  for (const pw::Outcome outcome : {pw::Outcome::Ok, pw::Outcome::Unverified, pw::Outcome::LoginFailed}) {
    SCOPED_TRACE(int(outcome));
    Fresh();
    ClaimHere(QStringLiteral("1001"));
    Access access(store.get());
    PortRecorder recorder = Recorder(access);
    // The policy has to include the backup: reading it is how the run learns that the radio held
    // 1001.
    RunRecordedExchange(&recorder, Write(Main("1001"), Main("1002"), outcome), CommandLine());
    const QList<Claim> held = Claims(QStringLiteral("1001"));
    if (outcome == pw::Outcome::Ok) {
      EXPECT_TRUE(held.isEmpty());
      continue;
    }
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held[0].port, kPort);
    // Perhaps written: the radio may no longer hold it.
    EXPECT_EQ(held[0].state, outcome == pw::Outcome::Unverified ? ClaimState::Pending : ClaimState::Verified);
  }
}

TEST_F(RecordedExchangeTest, ARefusalOfTheCallersOwnStopsBeforeTheClaimAndIsNotRecorded) {
  Access access(store.get());
  PortRecorder recorder = Recorder(access);
  RecordedExchange x = Write(Main("1001"), Main("1002"), pw::Outcome::Ok);
  // Replaces the step Write made with one that ends the run through the second member of Prepared.
  x.prepare = [this](const Values&) {
    steps << QStringLiteral("prepare");
    return RecordedExchange::Prepared{{}, Ended{pw::Outcome::Refused, QStringLiteral("不能原样写回")}};
  };
  const RecordedResult result = RunRecordedExchange(&recorder, x, CommandLine());
  EXPECT_EQ(result.stop, RecordedResult::Stop::Prepared);
  EXPECT_EQ(result.ended.message, QStringLiteral("不能原样写回"));
  EXPECT_EQ(steps, QStringList({"backup", "prepare"}));
  // The backup was stored before the preparation refused, so its entry stays. Unlike a refused
  // claim, this refusal adds no Write entry.
  ASSERT_EQ(Entries().size(), 1);
  EXPECT_EQ(Entries()[0].kind, Kind::Backup);
  EXPECT_TRUE(Claims().isEmpty());
}

TEST_F(RecordedExchangeTest, WithoutARecordTheStepsRunAlone) {
  // The policy asks for a stored backup and a claim before the write, yet with no recorder neither
  // requirement stops the run.
  const RecordedResult result =
      RunRecordedExchange(nullptr, Write(Main("1001"), Main("1002"), pw::Outcome::Unverified), CommandLine());
  EXPECT_EQ(result.stop, RecordedResult::Stop::None);
  EXPECT_EQ(result.ended.outcome, pw::Outcome::Unverified);
  EXPECT_EQ(steps, QStringList({"backup", "prepare", "write"}));
  // The fixture's store is open all the while, so its being empty shows that the run wrote nothing
  // to it.
  EXPECT_TRUE(Entries().isEmpty());
  EXPECT_TRUE(Claims().isEmpty());
}

}  // namespace
}  // namespace pw::record::test
