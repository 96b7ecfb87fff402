// pocwriter-cli stopped at any moment of a real write: Ctrl+C (SIGINT), which
// it handles, and SIGKILL, which it never sees. Whatever the moment, the
// record afterwards tells what the radio may hold. A retry on the same radio
// ends verified wherever the radio holds the account; where it does not and
// the killed write left its claim pending, the cable tells nothing of which
// radio that write reached: the retry is refused until the dealer releases
// the account. The radios are simulated on pseudo-terminals, the record is a
// real SQLite file.
//
// The moments are taken from the exchange's fixed waits and anchored on the
// commands the radio takes, so that each lands in the same step on a slow
// machine too. A main write with its backup read is 9 commands: the read's two
// echo-offs, login and read (2.4 s), then the write's two echo-offs, login,
// the region frame and its read-back (2.8 s).
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <vector>

#include "pages/main/main_layout.h"
#include "record/record.h"
#include "sim/pty_radio.h"
#include "support/wait_until.h"

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/types.h>
#endif

namespace pw {
namespace {

#ifdef Q_OS_UNIX
using record::ClaimState;
using record::Outcome;

constexpr int kRowCommands = 9;  // a main write with its backup read
constexpr int kWriteFirst = 5;   // the write's first echo-off
constexpr int kFrame = 8;        // the region frame
constexpr int kReadBack = 9;

const QString kEarlier = QStringLiteral("E100");
const QString kAccount = QStringLiteral("A200");

// The account in the radio's memory; empty when it never got one.
QString HeldAccount(const sim::Radio& radio) {
  const MemoryField& f = mainpage::layout::kAccount;
  const QByteArray memory = radio.memory();
  const int count = quint8(memory.at(f.address));
  if (count > f.maxText()) return QString();
  return QString::fromLatin1(memory.mid(f.address + 1, count));
}

struct Ended {
  QProcess::ExitStatus status = QProcess::CrashExit;
  int code = -1;
  QString err;
};

// One pocwriter-cli process on one radio, with its settings in the scratch
// folder and started as a shell would start it whatever this process ignores.
// A signal may be planned: `delayMs` after the radio took its `command`-th command.
class CliRun {
 public:
  CliRun(sim::PtyRadio& radio, const QString& home) : radio_(radio) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) env.insert(QLatin1String(name), home);
    env.remove(QStringLiteral("POCWRITER_HISTORY_URL"));
    process_.setProcessEnvironment(env);
    process_.setChildProcessModifier([] {
      for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
    });
  }
  ~CliRun() {
    QObject::disconnect(watch_);
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }

  void signalAt(int command, int delayMs, int signal) {
    watch_ = QObject::connect(&radio_, &sim::PtyRadio::commandHandled, &radio_, [this, command, delayMs, signal] {
      if (++handled_ != command) return;
      // Dropped with the process object when it ended first.
      QTimer::singleShot(delayMs, &process_, [this, signal] {
        // Only while the process has not been waited for: its number is still ours.
        if (process_.state() == QProcess::Running) ::kill(pid_t(process_.processId()), signal);
      });
    });
  }

  void start(const QStringList& args) {
#ifdef POCWRITER_CLI
    process_.start(QStringLiteral(POCWRITER_CLI), args);
#endif
  }
  bool ended() const { return process_.state() == QProcess::NotRunning; }

  Ended result() {
    QObject::disconnect(watch_);
    Ended e;
    e.status = process_.exitStatus();
    e.code = process_.exitCode();
    e.err = QString::fromUtf8(process_.readAllStandardError());
    return e;
  }

 private:
  sim::PtyRadio& radio_;
  QProcess process_;
  QMetaObject::Connection watch_;
  int handled_ = 0;
};

// The runs go side by side: each waits mostly on the radio's fixed waits.
std::vector<Ended> RunAll(std::vector<std::unique_ptr<CliRun>>& runs) {
  const bool ended = test::WaitUntil(
      [&] {
        for (const auto& r : runs)
          if (!r->ended()) return false;
        return true;
      },
      90000);
  EXPECT_TRUE(ended) << "pocwriter-cli did not end";
  std::vector<Ended> out;
  for (auto& r : runs) out.push_back(r->result());
  runs.clear();
  return out;
}

// What the record says of the two accounts.
struct Recorded {
  std::optional<Outcome> lastWrite;  // the newest write entry of the account
  std::optional<Outcome> last;       // the newest entry's
  std::optional<record::Kind> lastKind;
  std::optional<record::Claim> account, earlier;
};

std::optional<record::Claim> ClaimOf(record::Store& store, const QString& account) {
  auto found = store.claims(account);
  if (auto* e = std::get_if<record::StoreError>(&found)) {
    ADD_FAILURE() << e->message.toStdString();
    return std::nullopt;
  }
  const auto& claims = std::get<QList<record::Claim>>(found);
  if (claims.isEmpty()) return std::nullopt;
  return claims.first();
}

Recorded Look(const QString& path) {
  Recorded r;
  auto opened = record::OpenStore(record::SqliteLocation(path));
  if (auto* e = std::get_if<record::StoreError>(&opened)) {
    ADD_FAILURE() << e->message.toStdString();
    return r;
  }
  record::Store& store = *std::get<std::unique_ptr<record::Store>>(opened);
  auto found = store.find({});
  if (auto* e = std::get_if<record::StoreError>(&found)) {
    ADD_FAILURE() << e->message.toStdString();
    return r;
  }
  const auto& entries = std::get<QList<record::Entry>>(found);  // newest first
  if (!entries.isEmpty()) {
    r.last = entries.first().outcome;
    r.lastKind = entries.first().kind;
  }
  for (const record::Entry& e : entries)
    if (e.kind == record::Kind::Write && e.account == kAccount) {
      r.lastWrite = e.outcome;
      break;
    }
  r.account = ClaimOf(store, kAccount);
  r.earlier = ClaimOf(store, kEarlier);
  return r;
}

std::string Describe(const std::optional<record::Claim>& c) {
  if (!c) return "no claim";
  return (record::ClaimStateWord(c->state) + QStringLiteral(" on ") + c->port).toStdString();
}

class KillSweep : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef POCWRITER_CLI
    GTEST_SKIP() << "pocwriter-cli is not built";
#endif
    if (!record::RecordAvailable()) GTEST_SKIP() << "this build keeps no record";
    ASSERT_TRUE(dir.isValid());
    QFile pw(file("pw"));
    ASSERT_TRUE(pw.open(QIODevice::WriteOnly));
    pw.write("pw1\n");
  }

  QString file(const QString& name) const { return dir.filePath(name); }

  std::unique_ptr<CliRun> launch(sim::PtyRadio& radio, const QStringList& args) {
    auto run = std::make_unique<CliRun>(radio, dir.path());
    run->start(args);
    return run;
  }
  std::unique_ptr<CliRun> launchSignalled(sim::PtyRadio& radio, const QStringList& args, int command, int delayMs,
                                          int signal) {
    auto run = std::make_unique<CliRun>(radio, dir.path());
    run->signalAt(command, delayMs, signal);
    run->start(args);
    return run;
  }

  QStringList writeArgs(const sim::PtyRadio& radio, const QString& account, const QString& history) const {
    return {"write", "main", "--port", radio.devicePath(), "--ip", "10.0.0.1",
            "--account", account, "--password-file", file("pw"), "--switch", "on", "--history", history};
  }

  QTemporaryDir dir;
};

// A radio on its port, the record of its runs, and the state each run starts from.
struct Bench {
  int signal = 0;
  const char* name = "";
  sim::PtyRadio radio;
  sim::PtyRadio elsewhere;  // another radio on another port of the same station
  QString base;             // the record as the first write of the earlier account left it
  QString history;          // this run's record
  QByteArray image;         // the radio's memory holding the earlier account
};

TEST_F(KillSweep, AWriteStoppedAnywhereLeavesATrueRecordAndItsRetryEndsVerified) {
  std::vector<std::unique_ptr<Bench>> benches;
  for (const auto& [signal, name] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGKILL, "SIGKILL"}}) {
    auto b = std::make_unique<Bench>();
    b->signal = signal;
    b->name = name;
    QString error;
    ASSERT_TRUE(b->radio.start(&error)) << error.toStdString();
    ASSERT_TRUE(b->elsewhere.start(&error)) << error.toStdString();
    b->base = file(QStringLiteral("earlier-%1.sqlite").arg(QLatin1String(name)));
    benches.push_back(std::move(b));
  }
  // Each radio got the earlier account from this station, verified.
  std::vector<std::unique_ptr<CliRun>> runs;
  for (auto& b : benches) runs.push_back(launch(b->radio, writeArgs(b->radio, kEarlier, b->base)));
  std::vector<Ended> ended = RunAll(runs);
  for (size_t i = 0; i < benches.size(); ++i) {
    ASSERT_EQ(ended[i].code, 0) << ended[i].err.toStdString();
    ASSERT_EQ(HeldAccount(benches[i]->radio.radio()), kEarlier);
    benches[i]->image = benches[i]->radio.radio().memory();
  }

  const struct {
    const char* when;
    int command;  // the signal comes this long after the radio took this command
    int delayMs;
    QString held;       // what the radio holds once the program has ended
    bool tryElsewhere;  // a write of the account to another radio meanwhile
    // SIGKILL leaves the account's claim pending on a radio that does not hold it.
    bool killLeavesClaimUnheld;
  } moments[] = {
      {"before the backup read's login", 1, 0, kEarlier, false, false},
      {"the backup read's reply awaited", 4, 300, kEarlier, false, false},
      {"claimed, the write's first echo-off", kWriteFirst, 0, kEarlier, false, true},
      {"the frame taken, its answer awaited", kFrame, 0, kAccount, true, false},
      {"the read-back awaited", kReadBack, 250, kAccount, false, false},
      {"verified, being recorded", kReadBack, 520, kAccount, false, false},
  };
  int n = 0;
  for (const auto& m : moments) {
    ++n;
    for (auto& b : benches) {
      b->history = file(QStringLiteral("run%1-%2.sqlite").arg(n).arg(QLatin1String(b->name)));
      ASSERT_TRUE(QFile::copy(b->base, b->history));
      b->radio.radio().memory() = b->image;
      runs.push_back(launchSignalled(b->radio, writeArgs(b->radio, kAccount, b->history), m.command, m.delayMs,
                                     b->signal));
    }
    ended = RunAll(runs);

    for (size_t i = 0; i < benches.size(); ++i) {
      Bench& b = *benches[i];
      const Ended& e = ended[i];
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(b.name), QLatin1String(m.when)).toStdString());
      const QString held = HeldAccount(b.radio.radio());
      const Recorded r = Look(b.history);
      const bool holdsIt = held == kAccount;
      EXPECT_EQ(held, m.held);
      if (b.signal == SIGKILL) {
        // Unless it had ended already, verified.
        EXPECT_TRUE(e.status == QProcess::CrashExit || e.code == 0) << e.code << e.err.toStdString();
      } else {
        ASSERT_EQ(e.status, QProcess::NormalExit) << e.err.toStdString();
        EXPECT_TRUE(e.code == 0 || e.code == 10 || e.code == 130) << e.code << e.err.toStdString();
        const std::optional<Outcome> said = e.code == 130 ? r.last : r.lastWrite;
        const std::optional<Outcome> says = e.code == 130 ? Outcome::Interrupted
                                            : e.code == 10 ? Outcome::Unverified
                                                           : Outcome::Verified;
        EXPECT_EQ(said, says) << "the record says what the exit code says";
        EXPECT_EQ(e.code == 130, !holdsIt) << "the exit code says whether settings went out";
      }
      // The entries: verified only when the radio holds it, and nothing
      // recorded as unsent that the radio holds.
      if (r.lastWrite && *r.lastWrite != Outcome::Unverified) {
        EXPECT_EQ(*r.lastWrite == Outcome::Verified, holdsIt) << record::OutcomeWord(*r.lastWrite).toStdString();
      }
      // The claims: the account is this radio's, at least pending, whenever
      // it holds it, and verified only then; the earlier account the same.
      const auto verified = [](const std::optional<record::Claim>& c) {
        return c && c->state == ClaimState::Verified;
      };
      if (r.account) {
        EXPECT_EQ(r.account->port, b.radio.devicePath());
      }
      EXPECT_TRUE(!holdsIt || r.account) << "the radio holds " << kAccount.toStdString();
      EXPECT_TRUE(holdsIt || !verified(r.account)) << Describe(r.account);
      EXPECT_TRUE(holdsIt || r.earlier) << "the radio still holds " << kEarlier.toStdString();
      EXPECT_TRUE(!holdsIt || !verified(r.earlier)) << kEarlier.toStdString() << " " << Describe(r.earlier);
    }

    if (m.tryElsewhere) {
      // While the account is pending, no other radio gets it: nobody knows
      // whether the first one holds it.
      std::vector<Bench*> pending;
      for (auto& b : benches) {
        const Recorded r = Look(b->history);
        if (b->signal == SIGKILL) {
          EXPECT_TRUE(r.account && r.account->state == ClaimState::Pending) << b->name << ": " << Describe(r.account);
        }
        if (!r.account || r.account->state != ClaimState::Pending) continue;
        b->elsewhere.radio() = sim::Radio();
        pending.push_back(b.get());
        runs.push_back(launch(b->elsewhere, writeArgs(b->elsewhere, kAccount, b->history)));
      }
      ended = RunAll(runs);
      for (size_t i = 0; i < pending.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("another radio after %1 %2").arg(QLatin1String(pending[i]->name),
                                                                     QLatin1String(m.when)).toStdString());
        EXPECT_EQ(ended[i].code, 3) << ended[i].err.toStdString();
        EXPECT_TRUE(ended[i].err.contains(QStringLiteral("不知道那台对讲机是否已写入"))) << ended[i].err.toStdString();
        EXPECT_NE(HeldAccount(pending[i]->elsewhere.radio()), kAccount);
        const Recorded r = Look(pending[i]->history);
        EXPECT_TRUE(r.account && r.account->state == ClaimState::Pending &&
                    r.account->port == pending[i]->radio.devicePath())
            << Describe(r.account);
      }
    }

    // The retry on the same radio. Where it does not hold the account and a
    // pending claim stands, the write may have reached another radio since
    // taken off this cable: refused, the radio untouched, until released.
    std::vector<Bench*> refused;
    for (auto& b : benches) {
      const Recorded r = Look(b->history);
      const bool unheld = HeldAccount(b->radio.radio()) != kAccount && r.account &&
                          r.account->state == ClaimState::Pending;
      EXPECT_EQ(unheld, b->signal == SIGKILL && m.killLeavesClaimUnheld)
          << b->name << " " << m.when << ": " << Describe(r.account);
      if (unheld) refused.push_back(b.get());
      runs.push_back(launch(b->radio, writeArgs(b->radio, kAccount, b->history)));
    }
    ended = RunAll(runs);
    std::vector<std::pair<Bench*, Ended>> verifiedRetries;
    for (size_t i = 0; i < benches.size(); ++i) {
      Bench& b = *benches[i];
      if (std::find(refused.begin(), refused.end(), &b) == refused.end()) {
        verifiedRetries.emplace_back(&b, ended[i]);
        continue;
      }
      SCOPED_TRACE(QStringLiteral("refused retry after %1 %2").arg(QLatin1String(b.name), QLatin1String(m.when))
                       .toStdString());
      EXPECT_EQ(ended[i].code, 3) << ended[i].err.toStdString();
      EXPECT_TRUE(ended[i].err.contains(QStringLiteral("pocwriter-cli release --account %1").arg(kAccount)))
          << ended[i].err.toStdString();
      EXPECT_EQ(b.radio.radio().memory(), b.image) << "nothing written";
      const Recorded r = Look(b.history);
      EXPECT_EQ(r.lastWrite, Outcome::Refused);
      EXPECT_TRUE(r.account && r.account->state == ClaimState::Pending) << Describe(r.account);
    }

    // The dealer says that radio is gone; the retry then ends verified.
    for (Bench* b : refused)
      runs.push_back(launch(b->radio, {"release", "--account", kAccount, "--history", b->history}));
    ended = RunAll(runs);
    for (size_t i = 0; i < refused.size(); ++i) {
      SCOPED_TRACE(QStringLiteral("release after %1 %2").arg(QLatin1String(refused[i]->name), QLatin1String(m.when))
                       .toStdString());
      EXPECT_EQ(ended[i].code, 0) << ended[i].err.toStdString();
      const Recorded r = Look(refused[i]->history);
      EXPECT_FALSE(r.account.has_value()) << Describe(r.account);
      EXPECT_EQ(r.lastKind, record::Kind::Release);
      EXPECT_EQ(r.last, Outcome::Released);
    }
    for (Bench* b : refused) runs.push_back(launch(b->radio, writeArgs(b->radio, kAccount, b->history)));
    ended = RunAll(runs);
    for (size_t i = 0; i < refused.size(); ++i) verifiedRetries.emplace_back(refused[i], ended[i]);

    for (const auto& [bench, e] : verifiedRetries) {
      Bench& b = *bench;
      SCOPED_TRACE(QStringLiteral("retry after %1 %2").arg(QLatin1String(b.name), QLatin1String(m.when)).toStdString());
      EXPECT_EQ(e.code, 0) << e.err.toStdString();
      EXPECT_EQ(HeldAccount(b.radio.radio()), kAccount);
      const Recorded r = Look(b.history);
      EXPECT_EQ(r.lastWrite, Outcome::Verified);
      EXPECT_TRUE(r.account && r.account->state == ClaimState::Verified && r.account->port == b.radio.devicePath())
          << Describe(r.account);
      EXPECT_FALSE(r.earlier && r.earlier->state == ClaimState::Verified) << Describe(r.earlier);
    }
  }
}

// The report's lines, header first.
QStringList ReportLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// A plan of three rows on one port, --no-pause: the one radio takes each row's
// account in turn, as if the next radio were already on the cable. A write
// over a radio that holds a verified account leaves that account pending:
// whichever radio the killed write reached may hold it still, so no radio
// gets it until the dealer releases it.
TEST_F(KillSweep, ABatchKilledMidwayPutsNoAccountOnTwoRadiosAndAStoppedOneReportsEveryRow) {
  sim::PtyRadio radio;
  QString error;
  ASSERT_TRUE(radio.start(&error)) << error.toStdString();
  const QString port = radio.devicePath();
  QFile plan(file("plan.csv"));
  ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
  plan.write("ip,account,password,switch\n10.0.0.1,B1,p1,on\n10.0.0.2,B2,p2,on\n10.0.0.3,B3,p3,on\n");
  plan.close();
  ASSERT_TRUE(plan.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));  // it holds passwords
  const QString history = file("batch.sqlite");
  const QString report = file("report.csv");
  const QStringList args{"batch", plan.fileName(), "--ports", port, "--no-pause", "--report", report,
                         "--history", history};
  // The account each write frame the radio took left in it, run by run.
  QStringList written;
  QObject::connect(&radio, &sim::PtyRadio::commandHandled, &radio, [&](const QByteArray& command) {
    if (command.startsWith('W')) written << HeldAccount(radio.radio());
  });
  const auto runSignalled = [&](int command, int delayMs, int signal) {
    written.clear();
    std::vector<std::unique_ptr<CliRun>> runs;
    runs.push_back(launchSignalled(radio, args, command, delayMs, signal));
    return RunAll(runs).front();
  };
  const auto refusedFor = [](const Ended& e, const QString& account) {
    return e.err.contains(QStringLiteral("账号 %1 已写入另一台对讲机").arg(account)) ||
           e.err.contains(QStringLiteral("账号 %1 在工位").arg(account));
  };
  const auto row = [](int n, int command) { return (n - 1) * kRowCommands + command; };
  const auto claimOf = [&](const char* account) {
    auto opened = record::OpenStore(record::SqliteLocation(history));
    if (auto* e = std::get_if<record::StoreError>(&opened)) {
      ADD_FAILURE() << e->message.toStdString();
      return std::optional<record::Claim>();
    }
    return ClaimOf(*std::get<std::unique_ptr<record::Store>>(opened), QLatin1String(account));
  };
  const auto pending = [&](const char* account) {
    const std::optional<record::Claim> c = claimOf(account);
    return c && c->state == ClaimState::Pending;
  };

  // Killed as row 2's frame reached the radio: B1 verified earlier and
  // written over, B2 perhaps there. Neither is settled.
  Ended e = runSignalled(row(2, kFrame), 0, SIGKILL);
  EXPECT_EQ(e.status, QProcess::CrashExit) << e.err.toStdString();
  EXPECT_EQ(HeldAccount(radio.radio()), QStringLiteral("B2"));
  EXPECT_EQ(written, QStringList({"B1", "B2"}));
  EXPECT_TRUE(pending("B1")) << Describe(claimOf("B1"));
  EXPECT_TRUE(pending("B2")) << Describe(claimOf("B2"));

  // Rerun, killed as row 3's write began. Row 1 is refused after its backup
  // read, which shows B2: the radio row 2 went over may be another one,
  // holding B1 still. Row 2's radio shows B2 and ends verified; row 3 got
  // past its account's claim.
  constexpr int kBackupCommands = 4;
  e = runSignalled(kBackupCommands + kRowCommands + kWriteFirst, 0, SIGKILL);
  EXPECT_EQ(e.status, QProcess::CrashExit) << e.err.toStdString();
  EXPECT_TRUE(refusedFor(e, QStringLiteral("B1"))) << e.err.toStdString();
  EXPECT_TRUE(e.err.contains(QStringLiteral("pocwriter-cli release --account B1"))) << e.err.toStdString();
  for (const char* other : {"B2", "B3"}) EXPECT_FALSE(refusedFor(e, QLatin1String(other))) << e.err.toStdString();
  QStringList lines = ReportLines(report);
  ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString() << e.err.toStdString();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1,%1,refused,").arg(port))) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2,%1,ok,").arg(port))) << lines[2].toStdString();
  EXPECT_EQ(HeldAccount(radio.radio()), QStringLiteral("B2"));
  EXPECT_EQ(written, QStringList({"B2"})) << "B1 went to no radio";
  EXPECT_TRUE(pending("B1")) << Describe(claimOf("B1"));

  // The dealer says the radio B1 may be on is gone.
  {
    std::vector<std::unique_ptr<CliRun>> runs;
    runs.push_back(launch(radio, {"release", "--account", "B1", "--history", history}));
    e = RunAll(runs).front();
  }
  EXPECT_EQ(e.code, 0) << e.err.toStdString();
  EXPECT_FALSE(claimOf("B1").has_value()) << Describe(claimOf("B1"));

  // Rerun, stopped by Ctrl+C as row 1's frame reached the radio: every row
  // has its line, and B1 goes out now.
  e = runSignalled(row(1, kFrame), 0, SIGINT);
  EXPECT_EQ(e.status, QProcess::NormalExit);
  EXPECT_EQ(e.code, 9) << e.err.toStdString();
  for (const char* account : {"B1", "B2", "B3"})
    EXPECT_FALSE(refusedFor(e, QLatin1String(account))) << e.err.toStdString();
  lines = ReportLines(report);
  ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString() << e.err.toStdString();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1,%1,unverified,").arg(port))) << lines[1].toStdString();
  for (int n : {2, 3})
    EXPECT_TRUE(lines[n].startsWith(QStringLiteral("%1,,interrupted,").arg(n))) << lines[n].toStdString();
  EXPECT_EQ(HeldAccount(radio.radio()), QStringLiteral("B1"));
  EXPECT_EQ(written, QStringList({"B1"}));

  const std::optional<record::Claim> b1 = claimOf("B1");
  ASSERT_TRUE(b1.has_value()) << "the radio holds B1";
  EXPECT_EQ(b1->state, ClaimState::Pending);
  for (const char* other : {"B2", "B3"}) {
    const std::optional<record::Claim> c = claimOf(other);
    EXPECT_FALSE(c && c->state == ClaimState::Verified) << other << " " << Describe(c);
  }
}
#endif

}  // namespace
}  // namespace pw
