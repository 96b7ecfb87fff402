// pocwriter-cli batch --watch over a station of three cables, killed (SIGKILL)
// at instants of its writes and run again with the same command, the radios
// on the cables as they are and new ones coming as the dealer takes each
// radio done away. Whatever the instant: no account is on two radios, no
// radio is written with a second row, the rerun programs the radios that
// come while rows are free, and the customer's list names every radio that
// holds a row, those the kill left pending included.
//
// Each cable is a pocwriter-radio-sim of its own (--switch-stdin): radios are
// put on it and taken off while it stays, and its log (--log) tells every
// command a radio took, so that a radio is followed from its arrival to its
// leaving, and the kill is anchored on a command the radio took. What a radio
// holds is its memory as the simulator saved it (--save). The record is a
// real SQLite file or a database on the test's own PostgreSQL server, at
// fixed and at quick timing.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>


#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "pages/main/main_layout.h"
#include "record/record.h"
#include "sim/radio.h"
#include "station/order_record.h"
#include "support/wait_until.h"

#ifdef POCWRITER_TEST_PG_SERVER
#include "record/pg_server.h"
#endif

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/types.h>
#endif

namespace pw {
namespace {

#if defined(Q_OS_UNIX) && defined(POCWRITER_CLI) && defined(POCWRITER_RADIO_SIM)

constexpr int kCables = 3;
constexpr int kRows = 7;                // the first cable done takes a third radio
constexpr int kRadiosPerCable = kRows;  // more than any cable needs
constexpr int kDwellMs = 300;           // a radio done stays on its cable this long
constexpr int kGapMs = 400;             // and the next one comes this long after it left

// The account in a radio's memory; empty when it never got one.
QString AccountIn(const QByteArray& memory) {
  const MemoryField& f = mainpage::layout::kAccount;
  if (memory.size() <= f.address) return QString();
  const int count = quint8(memory.at(f.address));
  if (count > f.maxText()) return QString();
  return QString::fromLatin1(memory.mid(f.address + 1, count));
}

bool IsRead(const QByteArray& command) { return command.size() == 4 && command.startsWith('R'); }
bool IsWrite(const QByteArray& command) { return command.size() > 4 && command.startsWith('W'); }

// A command a radio took, where a kill is anchored.
enum class At {
  WriteBegins,  // the first echo-off after the look that found it: its row taken, its account claimed
  Frame,        // its write frame, the answer awaited
  ReadBack,     // the read of what it was written
};

// One radio, from its arrival on its cable to its leaving.
struct RadioSeen {
  QByteArray image = sim::Radio().memory();  // from the write frames it took
  QByteArray memory;                         // as the simulator saved it, once it is off or the runs are over
  QStringList written;                       // the account each write frame it took left in it
  int answered = 0;
  int wroteInRun = 0;  // the run of its first write frame; 0: never written
  QByteArray killedImage;  // as the kill left it
  bool lookRead = false, writeBegun = false, readBack = false;
};

// A cable that stays, with a radio on it now and then.
class Cable {
 public:
  enum class State {
    Empty,    // nothing on it
    On,       // a radio on it
    Leaving,  // the radio taken off, not yet seen silent
    Away,     // seen silent: the next radio may come
  };

  std::function<void(int radio, At at)> took;  // radio from 1, on this cable
  std::function<void()> away;
  std::function<int()> run;  // the run under way

  bool start(const QString& saveFile, QString* error) {
    save_ = saveFile;
    sim_.start(QStringLiteral(POCWRITER_RADIO_SIM), {"--silent", "--switch-stdin", "--log", "--save", save_});
    if (!sim_.waitForStarted(10000)) {
      *error = QStringLiteral("pocwriter-radio-sim did not start");
      return false;
    }
    while (!sim_.canReadLine())
      if (!sim_.waitForReadyRead(10000)) {
        *error = QStringLiteral("pocwriter-radio-sim named no terminal: ") + sim_.readAllStandardError();
        return false;
      }
    device_ = QString::fromLocal8Bit(sim_.readLine()).trimmed();
    QObject::connect(&sim_, &QProcess::readyReadStandardError, &sim_, [this] { readLog(); });
    return true;
  }
  ~Cable() {
    if (sim_.state() == QProcess::NotRunning) return;
    sim_.terminate();
    if (!sim_.waitForFinished(5000)) {
      sim_.kill();
      sim_.waitForFinished();
    }
  }

  QString device() const { return device_; }
  State state() const { return state_; }
  const std::vector<RadioSeen>& radios() const { return radios_; }

  void arrive() {
    if (radios_.size() >= size_t(kRadiosPerCable) || state_ == State::On) return;
    radios_.emplace_back();
    state_ = State::On;
    sim_.write("new\n");
  }
  // Taken away after the dealer's moment.
  void takeAway() {
    if (state_ != State::On || leavingSoon_) return;
    leavingSoon_ = true;
    QTimer::singleShot(kDwellMs, &sim_, [this] {
      leavingSoon_ = false;
      if (state_ != State::On) return;
      state_ = State::Leaving;
      sim_.write("off\n");
    });
  }
  void killed() {
    readLog();
    for (RadioSeen& r : radios_) r.killedImage = r.image;
  }
  // The runs are over: the cable's log is read to its end, and the radio
  // still on it holds what the simulator saved last.
  void finish() {
    sim_.closeWriteChannel();
    sim_.terminate();
    sim_.waitForFinished(10000);
    readLog();
    if (!radios_.empty() && radios_.back().memory.isEmpty()) radios_.back().memory = saved();
  }

 private:
  // Saved after every command that changed the memory: until the radio on
  // the cable now answered one, the file may still be the one before's.
  QByteArray saved() const {
    if (radios_.back().answered == 0) return sim::Radio().memory();
    QFile f(save_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  void readLog() {
    log_ += sim_.readAllStandardError();
    for (int end; (end = log_.indexOf('\n')) >= 0; log_.remove(0, end + 1)) {
      const QByteArray line = log_.left(end).trimmed();
      if (line.startsWith('>')) command_ = QByteArray::fromHex(line.mid(1).trimmed().replace(' ', ""));
      else if (line.startsWith('<')) handled(command_, QByteArray::fromHex(line.mid(1).trimmed().replace(' ', "")));
    }
  }

  void handled(const QByteArray& command, const QByteArray& answer) {
    if (answer.isEmpty()) {
      // Silent: the radio taken off is gone; what it holds is saved.
      if (state_ == State::Leaving) {
        radios_.back().memory = saved();
        state_ = State::Away;
        if (away) away();
      }
      return;
    }
    if (state_ != State::On && state_ != State::Leaving) {
      ADD_FAILURE() << "a radio answered on " << device_.toStdString() << " with none on it";
      return;
    }
    RadioSeen& r = radios_.back();
    const int number = int(radios_.size());
    ++r.answered;
    if (IsWrite(command)) {
      const int address = (quint8(command[1]) << 8) | quint8(command[2]);
      r.image.replace(address, command.size() - 4, command.mid(4));
      r.written << AccountIn(r.image);
      if (!r.wroteInRun) {
        r.wroteInRun = run ? run() : 1;
        if (took) took(number, At::Frame);
      }
    } else if (IsRead(command)) {
      if (r.wroteInRun && !r.readBack) {
        r.readBack = true;
        if (took) took(number, At::ReadBack);
      }
      r.lookRead = true;
    } else if (command.startsWith("AT") && r.lookRead && !r.writeBegun && !r.wroteInRun) {
      r.writeBegun = true;
      if (took) took(number, At::WriteBegins);
    }
  }

  QProcess sim_;
  QString save_, device_;
  QByteArray log_, command_;
  std::vector<RadioSeen> radios_;
  State state_ = State::Empty;
  bool leavingSoon_ = false;
};

struct Ended {
  QProcess::ExitStatus status = QProcess::CrashExit;
  int code = -1;
  QString err;
};

// What the kill leaves of the row the anchored radio was being written.
enum class Left {
  NothingOnRadio,  // the row held in the record, the radio holding nothing of it
  OnRadio,         // the row held in the record, the radio holding its account
  Either,          // verified or not: the kill lands about then
};

struct Instant {
  const char* when;
  int cable;            // from 0; -1: any
  int radio;            // the cable's radio, from 1; 0: any
  const char* account;  // the account written to the radio; empty: any
  At at;
  int fixedDelayMs;  // the kill comes this long after the command
  int quickDelayMs;
  Left left;
};

// One station's order: its cables, its record, its two runs.
class Bench {
 public:
  Bench(const Instant& instant, bool postgres, bool quick) : instant_(instant), postgres_(postgres), quick_(quick) {}
  ~Bench() {
    if (cli_ && cli_->state() != QProcess::NotRunning) {
      cli_->kill();
      cli_->waitForFinished();
    }
  }

  std::string name() const {
    return QStringLiteral("%1, %2, %3 timing")
        .arg(QLatin1String(instant_.when), postgres_ ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"),
             quick_ ? QStringLiteral("quick") : QStringLiteral("fixed"))
        .toStdString();
  }

  // `history`: a SQLite file's path or the database's URL.
  bool start(const QString& folder, const QString& history, QString* error) {
    history_ = history;
    plan_ = QDir(folder).filePath(QStringLiteral("plan.csv"));
    QFile plan(plan_);
    if (!plan.open(QIODevice::WriteOnly)) return false;
    plan.write("account,password\n");
    for (int i = 1; i <= kRows; ++i) plan.write(QStringLiteral("S%1,p%1\n").arg(i).toLatin1());
    plan.close();
    plan.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);  // it holds passwords
    const QString profile = QDir(folder).filePath(QStringLiteral("profile.json"));
    QFile p(profile);
    if (!p.open(QIODevice::WriteOnly)) return false;
    p.write(R"({"format": "pocwriter-profile", "version": 1, "main": {"ip": "192.168.1.10", "switch": "on"}})");
    p.close();
    home_ = folder;
    order_ = station::OrderId(plan_);

    QStringList ports;
    for (int c = 0; c < kCables; ++c) {
      auto& cable = cables_[c];
      cable = std::make_unique<Cable>();
      if (!cable->start(QDir(folder).filePath(QStringLiteral("cable%1.bin").arg(c)), error)) return false;
      cable->run = [this] { return run_; };
      cable->took = [this, c](int radio, At at) { took(c, radio, at); };
      cable->away = [this, c] { QTimer::singleShot(kGapMs, &context_, [this, c] { cables_[c]->arrive(); }); };
      ports << cable->device();
    }
    args_ = {"batch", plan_, "--watch", "--ports", ports.join(','), "--history", history_, "--profile", profile,
             "--timing", quick_ ? "quick" : "fixed"};
    launch();
    // The first radios come one after another.
    for (int c = 0; c < kCables; ++c) QTimer::singleShot(300 + 500 * c, &context_, [this, c] { cables_[c]->arrive(); });
    return true;
  }

  bool done() const { return run_ == 2 && ended_.size() == 2; }

  // What is checked once both runs are over.
  void check() {
    SCOPED_TRACE(name());
    for (auto& cable : cables_) cable->finish();
    const int failuresBefore = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    checkRuns();
    if (testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failuresBefore)
      ADD_FAILURE() << story();
  }

 private:
  void checkRuns() {
    ASSERT_EQ(ended_.size(), 2u);
    const Ended& killed = ended_[0];
    const Ended& rerun = ended_[1];
    ASSERT_TRUE(anchoredRadio_ && killed.status == QProcess::CrashExit)
        << "the kill never came: " << killed.err.toStdString();

    // The instant as the record and the radio show it.
    const RadioSeen& anchored = cables_[anchoredCable_]->radios()[anchoredRadio_ - 1];
    const QString device = cables_[anchoredCable_]->device();
    switch (instant_.left) {
      case Left::NothingOnRadio: {
        EXPECT_TRUE(AccountIn(anchored.killedImage).isEmpty()) << AccountIn(anchored.killedImage).toStdString();
        bool writing = false;
        for (const auto& [row, claim] : afterKill_)
          writing = writing || (claim.port == device && claim.hold == record::RowHold::Writing);
        EXPECT_TRUE(writing) << "no row left mid-write on " << device.toStdString();
        break;
      }
      case Left::OnRadio: {
        const auto it = afterKill_.find(rowOfAccount(AccountIn(anchored.killedImage)));
        EXPECT_TRUE(it != afterKill_.end() && it->second.hold == record::RowHold::Writing)
            << AccountIn(anchored.killedImage).toStdString();
        break;
      }
      case Left::Either: break;
    }

    // Every radio, what it holds and what it was written.
    std::map<QString, std::vector<std::string>> holders;  // account -> radios
    for (int c = 0; c < kCables; ++c)
      for (size_t i = 0; i < cables_[c]->radios().size(); ++i) {
        const RadioSeen& r = cables_[c]->radios()[i];
        const std::string which = QStringLiteral("cable %1 radio %2").arg(c).arg(i + 1).toStdString();
        EXPECT_EQ(r.memory.toHex(' '), r.image.toHex(' ')) << which << ": the saved memory is what its log says";
        const QString held = AccountIn(r.memory);
        if (!held.isEmpty()) holders[held].push_back(which);
        const std::set<QString> rows(r.written.begin(), r.written.end());
        EXPECT_LE(rows.size(), 1u) << which << " was written " << r.written.join(' ').toStdString();
        if (!r.written.isEmpty()) {
          EXPECT_EQ(held, r.written.last()) << which;
        }
      }
    for (const auto& [account, radios] : holders)
      EXPECT_EQ(radios.size(), 1u) << account.toStdString() << " is on " << testing::PrintToString(radios);
    const auto onRadios = [&holders](const QString& account) {
      const auto it = holders.find(account);
      return it == holders.end() ? size_t(0) : it->second.size();
    };

    const std::map<int, record::RowClaim> rows = rowsNow();
    const auto verified = [&rows](int row) {
      const auto it = rows.find(row);
      return it != rows.end() && it->second.hold == record::RowHold::Verified;
    };
    // The rerun looks at every cable before it ends, even with no row free,
    // and finds the radios the kill left mid-write there.
    bool leftHeld = false;
    for (int row = 1; row <= kRows; ++row) {
      const QString account = QStringLiteral("S%1").arg(row);
      SCOPED_TRACE(QStringLiteral("row %1").arg(row).toStdString());
      const auto before = afterKill_.find(row);
      const bool wasFree = before == afterKill_.end();
      const bool wasVerified = !wasFree && before->second.hold == record::RowHold::Verified;
      const bool onCable = heldAtRerun_.count(account) > 0;
      if (wasFree || wasVerified || onCable) {
        EXPECT_TRUE(verified(row)) << (wasFree       ? "free after the kill"
                                       : wasVerified ? "verified before the kill"
                                                     : "its radio on a cable");
        EXPECT_EQ(onRadios(account), 1u) << "a verified row's radio holds its account";
        continue;
      }
      // Held for a radio that may or may not hold it: given to no other.
      leftHeld = true;
      EXPECT_FALSE(verified(row));
      EXPECT_TRUE(rows.count(row)) << "no longer held";
      EXPECT_EQ(onRadios(account), onCable ? 1u : 0u);
    }
    for (const auto& cable : cables_)
      for (const RadioSeen& r : cable->radios())
        if (r.wroteInRun == 2) {
          // The rerun's radios hold their rows, verified.
          EXPECT_TRUE(verified(rowOfAccount(AccountIn(r.memory)))) << AccountIn(r.memory).toStdString();
        }
    EXPECT_EQ(rerun.status, QProcess::NormalExit) << rerun.err.toStdString();
    EXPECT_EQ(rerun.code, leftHeld ? 9 : 0) << rerun.err.toStdString();

    // The customer's list: every radio holding a row, as the record has it.
    QProcess history;
    prepare(history);
    history.start(QStringLiteral(POCWRITER_CLI), {"history", "--order", plan_, "--history", history_, "--csv"});
    ASSERT_TRUE(history.waitForFinished(60000));
    EXPECT_EQ(history.exitCode(), 0) << history.readAllStandardError().toStdString();
    QString csv = QString::fromUtf8(history.readAllStandardOutput());
    if (csv.startsWith(QChar(0xFEFF))) csv.remove(0, 1);
    QStringList lines = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // Every cell is quoted; none of this list holds a comma or a quote.
    const auto cellsOf = [](const QString& line) { return line.mid(1, line.size() - 2).split(QStringLiteral("\",\"")); };
    EXPECT_TRUE(cellsOf(lines.takeFirst()).join(',').startsWith(QStringLiteral("行号,标签,账号,IP地址,串口,编程站,时间,结果")));
    std::map<QString, QString> listed;  // account -> outcome
    for (const QString& line : lines) {
      const QStringList cells = cellsOf(line);
      ASSERT_GE(cells.size(), 8) << line.toStdString();
      EXPECT_EQ(cells[0], QString::number(rowOfAccount(cells[2]))) << line.toStdString();
      EXPECT_FALSE(listed.count(cells[2])) << "listed twice: " << line.toStdString();
      listed[cells[2]] = cells[7];
      if (cells[7] == QStringLiteral("已校验")) {
        EXPECT_EQ(onRadios(cells[2]), 1u) << "listed verified, on no radio: " << line.toStdString();
      }
    }
    for (const auto& [account, radios] : holders) {
      if (rowOfAccount(account) == 0) continue;
      ASSERT_TRUE(listed.count(account)) << account.toStdString() << " is on " << radios.front() << ", unlisted\n"
                                         << csv.toStdString();
      EXPECT_EQ(listed[account], verified(rowOfAccount(account)) ? QStringLiteral("已校验")
                                                                 : QStringLiteral("待确认"));
    }
  }

  // The runs as they went, for a failure.
  std::string story() {
    QString text = QStringLiteral("runs:");
    for (const Ended& e : ended_)
      text += QStringLiteral(" %1 %2;").arg(e.status == QProcess::CrashExit ? "crashed" : "exited").arg(e.code);
    const auto rowsText = [](const std::map<int, record::RowClaim>& rows) {
      QString t;
      for (const auto& [row, c] : rows)
        t += QStringLiteral(" %1=%2:%3@%4").arg(row).arg(c.account).arg(int(c.hold)).arg(c.port);
      return t;
    };
    text += QStringLiteral("\nrows after the kill (0 writing, 1 pending, 2 partial, 3 verified):");
    text += rowsText(afterKill_);
    text += QStringLiteral("\nrows at the end:") + rowsText(rowsNow());
    for (int c = 0; c < kCables; ++c) {
      text += QStringLiteral("\ncable %1 %2:").arg(c).arg(cables_[c]->device());
      for (const RadioSeen& r : cables_[c]->radios())
        text += QStringLiteral(" [holds %1, written %2 in run %3]")
                    .arg(AccountIn(r.memory), r.written.join(' '))
                    .arg(r.wroteInRun);
    }
    text += QStringLiteral("\nthe rerun said:\n") + (ended_.empty() ? QString() : ended_.back().err);
    return text.toStdString();
  }

  static int rowOfAccount(const QString& account) {
    bool ok = false;
    const int row = account.startsWith('S') ? account.mid(1).toInt(&ok) : 0;
    return ok && row >= 1 && row <= kRows ? row : 0;
  }

  void prepare(QProcess& p) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) env.insert(QLatin1String(name), home_);
    env.remove(QStringLiteral("POCWRITER_HISTORY_URL"));
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([] {
      for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
    });
  }

  void launch() {
    ++run_;
    said_.clear();
    parsed_ = 0;
    cli_ = std::make_unique<QProcess>();
    prepare(*cli_);
    QObject::connect(cli_.get(), &QProcess::readyReadStandardError, &context_, [this] { readSaid(); });
    QObject::connect(cli_.get(), &QProcess::finished, &context_, [this] { ended(); }, Qt::QueuedConnection);
    cli_->start(QStringLiteral(POCWRITER_CLI), args_);
  }

  // The station's lines, as the dealer reads them: a port's radio done is
  // taken away, and the next one comes.
  void readSaid() {
    said_ += QString::fromUtf8(cli_->readAllStandardError());
    const int end = said_.lastIndexOf(QLatin1Char('\n'));
    if (end < parsed_) return;
    const QString lines = said_.mid(parsed_, end - parsed_);
    parsed_ = end + 1;
    for (const QString& line : lines.split(QLatin1Char('\n'))) {
      const QString port = line.section(QLatin1Char(' '), 0, 0);
      if (!line.contains(QStringLiteral("成功：")) && !line.contains(QStringLiteral("已写入并校验过"))) continue;
      for (const auto& cable : cables_)
        if (cable->device() == port) cable->takeAway();
    }
  }

  void ended() {
    readSaid();
    Ended e;
    e.status = cli_->exitStatus();
    e.code = cli_->exitCode();
    e.err = said_;
    ended_.push_back(e);
    if (run_ != 1) return;
    // The record and the cables as the kill left them, once the cables'
    // logs have told the last commands; then the same command again.
    QTimer::singleShot(200, &context_, [this] {
      for (const auto& [row, claim] : rowsNow()) afterKill_.insert({row, claim});
      for (const auto& cable : cables_) {
        cable->killed();
        if (cable->state() == Cable::State::On || cable->state() == Cable::State::Leaving)
          heldAtRerun_.insert(AccountIn(cable->radios().back().image));
      }
      launch();
    });
  }

  void took(int cable, int radio, At at) {
    if (run_ != 1 || anchoredRadio_ || at != instant_.at || (instant_.cable >= 0 && cable != instant_.cable) ||
        (instant_.radio && radio != instant_.radio))
      return;
    const QString account = AccountIn(cables_[cable]->radios()[radio - 1].image);
    if (*instant_.account && account != QLatin1String(instant_.account)) return;
    anchoredCable_ = cable;
    anchoredRadio_ = radio;
    QProcess* cli = cli_.get();
    QTimer::singleShot(quick_ ? instant_.quickDelayMs : instant_.fixedDelayMs, cli, [cli] {
      if (cli->state() == QProcess::Running) ::kill(pid_t(cli->processId()), SIGKILL);
    });
  }

  // The rows as the record has them now, on a connection of the test's own for the while.
  std::map<int, record::RowClaim> rowsNow() const {
    std::map<int, record::RowClaim> out;
    const auto location = postgres_ ? record::ParseLocation(history_)
                                    : record::Result<record::Location>(record::SqliteLocation(history_));
    const auto* where = std::get_if<record::Location>(&location);
    if (!where) {
      ADD_FAILURE() << history_.toStdString();
      return out;
    }
    auto opened = record::OpenStore(*where);
    if (auto* e = std::get_if<record::StoreError>(&opened)) {
      ADD_FAILURE() << e->message.toStdString();
      return out;
    }
    auto rows = std::get<std::unique_ptr<record::Store>>(opened)->rows(order_);
    if (auto* e = std::get_if<record::StoreError>(&rows)) {
      ADD_FAILURE() << e->message.toStdString();
      return out;
    }
    for (const record::RowClaim& c : std::get<QList<record::RowClaim>>(rows)) out.insert({c.row, c});
    return out;
  }

  const Instant instant_;
  int anchoredCable_ = 0, anchoredRadio_ = 0;  // where the kill came; radio 0: nowhere yet
  const bool postgres_, quick_;
  QString history_, plan_, home_, order_;
  QStringList args_;
  std::unique_ptr<Cable> cables_[kCables];
  std::unique_ptr<QProcess> cli_;
  QString said_;    // the run's standard error
  int parsed_ = 0;  // of it, the lines read
  QObject context_;  // of the bench's timers and connections
  int run_ = 0;
  std::vector<Ended> ended_;
  std::map<int, record::RowClaim> afterKill_;
  std::set<QString> heldAtRerun_;  // accounts of the radios on the cables as the rerun began
};

TEST(StationKillSweep, AStationKilledAnywhereIsRerunWithNoAccountOnTwoRadiosAndAListOfEveryRadio) {
  if (!record::RecordAvailable()) GTEST_SKIP() << "this build keeps no record";
#ifndef POCWRITER_TEST_PG_SERVER
  GTEST_SKIP() << "this build has not the test's PostgreSQL server";
#else
  QString error;
  record::test::PgServer* server = record::test::PgServer::Instance(&error);
  ASSERT_NE(server, nullptr) << error.toStdString();

  // Instants on the cables' first and second radios (the cables go in step,
  // so each has its radio as the instant comes), and on the last row's
  // radio, whichever cable it is on.
  const Instant instants[] = {
      {"a row taken, its write's first echo-off", 0, 1, "", At::WriteBegins, 0, 0, Left::NothingOnRadio},
      {"the write frame taken, its answer awaited", 1, 1, "", At::Frame, 0, 0, Left::OnRadio},
      {"the read-back taken, its answer awaited", 2, 1, "", At::ReadBack, 0, 0, Left::OnRadio},
      {"the read-back's answer in, being verified and recorded", 0, 2, "", At::ReadBack, 480, 30, Left::Either},
      {"the first radios done, a second one's frame taken", 2, 2, "", At::Frame, 0, 0, Left::OnRadio},
      {"the last row's frame taken, no row left free", -1, 0, "S7", At::Frame, 0, 0, Left::OnRadio},
  };

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::vector<std::unique_ptr<Bench>> benches;
  // SQLite at both timings, PostgreSQL at one, taking turns: the test's
  // server lets each station's ports in, not every station's at once.
  for (const Instant& instant : instants) {
    const bool quickOnPostgres = (&instant - instants) % 2;
    for (const auto& [postgres, quick] : {std::pair{false, false}, std::pair{false, true},
                                          std::pair{true, quickOnPostgres}}) {
      const QString folder = dir.filePath(QStringLiteral("bench%1").arg(benches.size()));
      ASSERT_TRUE(QDir().mkpath(folder));
      QString history = QDir(folder).filePath(QStringLiteral("history.sqlite"));
      if (postgres) {
        history = server->createDatabase(&error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
      }
      auto bench = std::make_unique<Bench>(instant, postgres, quick);
      ASSERT_TRUE(bench->start(folder, history, &error)) << bench->name() << ": " << error.toStdString();
      benches.push_back(std::move(bench));
    }
  }
  const bool ended = test::WaitUntil(
      [&] {
        for (const auto& b : benches)
          if (!b->done()) return false;
        return true;
      },
      150000);
  ASSERT_TRUE(ended) << "a station did not end";
  for (const auto& b : benches) b->check();
#endif
}

#endif

}  // namespace
}  // namespace pw
