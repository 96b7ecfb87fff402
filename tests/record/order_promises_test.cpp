// What an order promises, from batch --watch on simulated radios plugged into
// their cables on virtual time, with the record on a real SQLite file and on
// the test's own PostgreSQL server: two stations on one order share its rows
// out and each ends once all are settled; a radio holding part of its row,
// or a write cut between its frame and its verified entry, gets that row back
// and no other, while a fresh radio gets the next free row; a record out of
// reach pauses the giving of rows, never gives an account twice, and the
// order goes on once it is back.
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <csignal>

#include "cli/programming_names.h"
#include "cli_record_fixture.h"
#include "link/stop_request.h"
#include "pages/apn/apn_layout.h"
#include "record/pg_server.h"
#include "record/record_fixture.h"
#include "support/child_processes.h"
#include "support/plugged_cables.h"

namespace pw::cli::test {
namespace {

using sim::AccountOf;
using sim::Cables;
using sim::kForever;
using Engine = record::Location::Engine;

const QString kHere = QStringLiteral("柜台1");

// The text a counted field of the radio's memory holds; empty when it holds none.
QString CountedAt(const sim::Radio& radio, const MemoryField& field) {
  const int n = static_cast<unsigned char>(radio.memory()[field.address]);
  return n == 0xFF ? QString() : QString::fromLatin1(radio.memory().mid(field.address + 1, n));
}

class Orders : public RecordCli, public testing::WithParamInterface<Engine> {
 protected:
  void SetUp() override {
    RecordCli::SetUp();
    profile = File("shared.json", R"({"format": "pocwriter-profile", "version": 1,
        "main": {"ip": "10.1.2.3", "switch": "on"}})");
    io.recordSettings.insert(QLatin1String(record::kStationSetting), kHere);
    if (GetParam() == Engine::SQLite) {
      location = record::SqliteLocation(io.recordPath);
      return;
    }
    QString error;
    server = record::test::PgServer::Instance(&error);
    ASSERT_NE(server, nullptr) << error.toStdString();
    const QString url = server->createDatabase(&error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    io.recordSettings.insert(QLatin1String(record::kUrlSetting), url);
    location = std::get<record::Location>(record::ParseLocation(url));
  }

  std::unique_ptr<record::Store> Store() {
    auto opened = record::OpenStore(location);
    if (auto* e = std::get_if<record::StoreError>(&opened)) {
      ADD_FAILURE() << e->message.toStdString();
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<record::Store>>(opened));
  }
  QList<record::RowClaim> Rows(const QString& plan) {
    auto store = Store();
    if (!store) return {};
    return std::get<QList<record::RowClaim>>(store->rows(QFileInfo(plan).canonicalFilePath()));
  }
  QList<record::Entry> Found(const record::Query& query = {}) {
    auto store = Store();
    if (!store) return {};
    return std::get<QList<record::Entry>>(store->find(query));
  }

  QStringList Watch(const QString& plan, const QString& report, const QStringList& extra = {}) const {
    return QStringList{"batch", plan, "--profile", profile, "--ports", "A,B,C", "--watch", "--report", Path(report)} +
           extra;
  }
  int Run(FakeIo& station, Cables& cables, const QStringList& args) {
    station.stdoutText.clear();
    station.stderrText.clear();
    return RunCli(args, station, cables.factory());
  }
  // Whether a progress line of the port says it.
  static bool OnPort(const FakeIo& station, const QString& port, const QString& says) {
    for (const QString& line : station.stderrText.split('\n'))
      if (line.startsWith(port + ' ') && line.contains(says)) return true;
    return false;
  }

  QString profile;
  record::Location location;
  record::test::PgServer* server = nullptr;
};

// Two stations on one order, each with its own three cables: every row ends
// on exactly one radio, written once, and each station ends once the order
// is done, the rows the other one wrote included.
TEST_P(Orders, TwoStationsShareOneOrderAndEachEndsOnceItIsDone) {
  QString text = "account,password\n";
  for (int i = 1; i <= 12; ++i) text += QStringLiteral("%1,p%2\n").arg(2000 + i).arg(i);
  const QString plan = File("plan.csv", text.toUtf8());

  struct Station {
    QString name;
    FakeIo io;
    Cables cables;
    sim::Radio radios[6];
    int exit = -1;
  };
  Station stations[2];
  // Each cable's radios as the port's own clock goes on: one taken away and
  // another plugged in on some cables, one left there to the end on others.
  const struct {
    const char* port;
    qint64 from, until;
  } plugs[2][6] = {
      {{"A", 0, 25000}, {"A", 30000, kForever}, {"B", 5000, 40000},
       {"B", 45000, kForever}, {"C", 12000, 20000}, {"C", 26000, kForever}},
      {{"A", 3000, 22000}, {"A", 28000, kForever}, {"B", 0, 15000},
       {"B", 20000, kForever}, {"C", 8000, 35000}, {"C", 50000, kForever}},
  };
  for (int s = 0; s < 2; ++s) {
    Station& st = stations[s];
    st.name = QStringLiteral("柜台%1").arg(s + 1);
    st.io = io;
    st.io.recordSettings.insert(QLatin1String(record::kStationSetting), st.name);
    for (int r = 0; r < 6; ++r)
      st.cables.plug(plugs[s][r].port, {&st.radios[r], plugs[s][r].from, plugs[s][r].until});
  }

  // Both at once, each on its own thread as its own program.
  std::unique_ptr<QThread> threads[2];
  for (int s = 0; s < 2; ++s) {
    Station& st = stations[s];
    const QStringList args = Watch(plan, QStringLiteral("report-%1.csv").arg(s + 1));
    threads[s].reset(QThread::create([this, &st, args] { st.exit = Run(st.io, st.cables, args); }));
  }
  for (auto& t : threads) t->start();
  for (auto& t : threads) t->wait();

  QMap<QString, int> radiosOf;  // account -> the radios holding it
  for (Station& st : stations) {
    SCOPED_TRACE(st.name.toStdString());
    EXPECT_EQ(st.exit, kExitOk) << st.io.stderrText.toStdString();
    EXPECT_TRUE(st.io.stderrText.contains("合计  完成 12，剩余 0")) << st.io.stderrText.toStdString();
    EXPECT_EQ(st.cables.settingsFrames(nullptr), 0) << "a settings frame went where no radio answered";
    for (sim::Radio& r : st.radios) {
      ++radiosOf[AccountOf(r)];
      // A main page is one settings frame: a second one would be another row's.
      EXPECT_EQ(st.cables.settingsFrames(&r), 1) << AccountOf(r).toStdString();
    }
  }
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(radiosOf.value(QString::number(2000 + i)), 1) << 2000 + i;
  EXPECT_EQ(radiosOf.value(QString()), 0) << "a radio got no row";

  QSet<QString> writers;
  for (const record::RowClaim& c : Rows(plan)) {
    EXPECT_EQ(c.hold, record::RowHold::Verified) << c.row;
    writers.insert(c.station);
  }
  EXPECT_EQ(writers, (QSet<QString>{"柜台1", "柜台2"}));
}

// An order whose first radios stop answering once their main page is
// verified: each holds part of its row, nothing of the APN sent. Run again
// with those radios answering and still on their cables, each gets its own
// row's APN and nothing more, and the fresh radios get the rows nobody holds.
TEST_P(Orders, APartlyWrittenOrderGoesOnWithEachRadiosOwnRowAndFreshRadiosGetTheFreeOnes) {
  const QString plan =
      File("plan.csv", "account,password,apn-name\n3001,p1,apn-one\n3002,p2,apn-two\n3003,p3,apn-three\n"
                       "3004,p4,apn-four\n");
  // From the write frame: its acknowledgement and the read-back, well before the APN's login.
  constexpr qint64 kVerified = 1500;
  const QString mended = File("mended.json", R"({"format": "pocwriter-profile", "version": 1,
      "main": {"ip": "10.1.2.3", "switch": "on"}, "apn": {"password": "apn-secret"}})");
  sim::Radio r1, r2, r3, r4;
  {
    Cables cables;
    // Each port's clock when its radio got its account; the radio falls
    // silent once its main page is verified, and the run is stopped once
    // both have had time to fail at the APN.
    qint64 aSeen = -1, bSeen = -1;
    std::atomic<int> refused{0};
    cables.onTurn = [&](const QString& port, qint64 now, sim::Radio* attached) {
      qint64* seen = port == "A" && attached == &r1 ? &aSeen : port == "B" && attached == &r2 ? &bSeen : nullptr;
      if (!seen || AccountOf(*attached).isEmpty() || *seen == -2) return;
      if (*seen < 0) *seen = now;
      if (now - *seen >= kVerified) attached->faults().silent = true;
      if (now - *seen < 8000) return;
      *seen = -2;
      if (++refused == 2) stop::Request(SIGTERM);
    };
    cables.plug("A", {&r1, 0});
    cables.plug("B", {&r2, 4000});
    profile = mended;
    EXPECT_EQ(Run(io, cables, Watch(plan, "report.csv")), kExitBatchFailed) << io.stderrText.toStdString();
    for (sim::Radio* r : {&r1, &r2}) {
      EXPECT_EQ(cables.settingsFrames(r), 1) << "the main page only";
      EXPECT_TRUE(CountedAt(*r, apn::layout::kName).isEmpty()) << "nothing of the APN was sent";
    }
    EXPECT_TRUE(OnPort(io, "A", "APN设置")) << io.stderrText.toStdString();
  }
  stop::Clear();
  for (sim::Radio* r : {&r1, &r2}) r->faults().silent = false;
  const QMap<QString, int> rowOf{{"3001", 1}, {"3002", 2}, {"3003", 3}, {"3004", 4}};
  const QStringList apnOf{QString(), "apn-one", "apn-two", "apn-three", "apn-four"};
  const QString firstHeld = AccountOf(r1), secondHeld = AccountOf(r2);
  EXPECT_EQ((QSet<QString>{firstHeld, secondHeld}), (QSet<QString>{"3001", "3002"}));
  for (const record::RowClaim& c : Rows(plan)) {
    EXPECT_EQ(c.hold, record::RowHold::Partial) << c.row;
    EXPECT_EQ(c.pages, QStringList{"main"}) << c.row;
  }

  Cables cables;
  cables.plug("A", {&r1, 0});  // still on their cables from the first run
  cables.plug("B", {&r2, 0});
  cables.plug("C", {&r3, 0, 30000});
  cables.plug("C", {&r4, 35000});
  profile = mended;
  EXPECT_EQ(Run(io, cables, Watch(plan, "report.csv")), kExitOk) << io.stderrText.toStdString();
  for (sim::Radio* r : {&r1, &r2}) {
    SCOPED_TRACE(AccountOf(*r).toStdString());
    EXPECT_EQ(cables.settingsFrames(r), 2) << "the APN's name and password, nothing more";
    EXPECT_EQ(CountedAt(*r, apn::layout::kName), apnOf.value(rowOf.value(AccountOf(*r))));
    EXPECT_EQ(CountedAt(*r, apn::layout::kPassword), "apn-secret");
  }
  EXPECT_EQ(AccountOf(r1), firstHeld);
  EXPECT_EQ(AccountOf(r2), secondHeld);
  EXPECT_EQ(AccountOf(r3), "3003");
  EXPECT_EQ(AccountOf(r4), "3004");
  EXPECT_EQ(CountedAt(r3, apn::layout::kName), "apn-three");
  EXPECT_EQ(CountedAt(r4, apn::layout::kName), "apn-four");
  EXPECT_EQ(cables.settingsFrames(nullptr), 0);

  // Each row's main page was written once, by the first run or the second.
  QMap<int, int> mainWrites;
  for (const record::Entry& e : Found())
    if (e.kind == record::Kind::Write && e.page == "main" && e.outcome != record::Outcome::Refused)
      ++mainWrites[e.orderRow];
  EXPECT_EQ(mainWrites, (QMap<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  for (const record::RowClaim& c : Rows(plan)) {
    EXPECT_EQ(c.hold, record::RowHold::Verified) << c.row;
    EXPECT_EQ(QSet<QString>(c.pages.begin(), c.pages.end()), (QSet<QString>{"main", "apn"})) << c.row;
  }
}

// A station killed between a row's settings frame and its verified entry
// leaves the row mid-write under a process that is gone, and the account
// claimed pending. Started again, a fresh radio gets the next free row and
// never that account; the radio that got the frame gets its row finished;
// the customer's list names both.
TEST_P(Orders, ARowCutMidWriteGoesBackToItsRadioAndAFreshRadioGetsTheNextOne) {
  const QString plan = File("plan.csv", "account,password\n4001,p1\n4002,p2\n4003,p3\n");
  const QString order = QFileInfo(plan).canonicalFilePath();
  const qint64 gone = pw::test::EndedProcessId();
  {
    auto store = Store();
    ASSERT_TRUE(store);
    record::RowClaim row;
    row.order = order;
    row.row = 1;
    row.account = "4001";
    row.hold = record::RowHold::Writing;
    row.station = kHere;
    row.port = "B";
    row.pid = gone;
    row.token = "cut-row";
    row.time = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(std::get<bool>(store->takeRow(row)));
    record::Claim account;
    account.account = "4001";
    account.station = kHere;
    account.port = "B";
    account.time = row.time;
    account.token = "cut-claim";
    account.state = record::ClaimState::Pending;
    account.pid = gone;
    ASSERT_TRUE(std::get<record::ClaimAnswer>(store->claim(account, record::ClaimMode::Free)).granted);
  }
  // The frame reached the radio: it holds the row's main page, never read back.
  sim::Radio cut, fresh, later;
  {
    Cli writer;
    writer.io.recordSettings.insert(QLatin1String(record::kEnabledSetting), "false");
    ASSERT_EQ(writer.Exec({"write", "main", "--port", "P", "--ip", "10.1.2.3", "--account", "4001",
                           "--password-file", writer.File("pw", "p1\n"), "--switch", "on"}),
              kExitOk)
        << writer.io.stderrText.toStdString();
    cut.memory() = writer.radios["P"].memory();
  }
  ASSERT_EQ(AccountOf(cut), "4001");

  Cables cables;
  // The fresh radio is written first, while the cut row waits for its
  // radio; that radio comes on another cable than the one it was cut on;
  // the last row waits until it has been found, or the order would be
  // settled (the cut row held for the dealer) without it.
  std::atomic<bool> freshDone{false}, cutFound{false};
  qint64 cutSeen = -1;
  cables.onTurn = [&](const QString& port, qint64 now, sim::Radio* attached) {
    if (port == "A" && attached == &fresh && !AccountOf(fresh).isEmpty()) freshDone = true;
    if (port == "C" && attached == &cut) {
      if (cutSeen < 0) cutSeen = now;
      if (now - cutSeen > 8000) cutFound = true;
    }
  };
  cables.plug("A", {&fresh, 0});
  cables.plug("C", {&cut, 0, kForever, [&] { return freshDone.load(); }});
  cables.plug("B", {&later, 0, kForever, [&] { return cutFound.load(); }});
  EXPECT_EQ(Run(io, cables, Watch(plan, "report.csv")), kExitOk) << io.stderrText.toStdString();
  EXPECT_EQ(AccountOf(fresh), "4002");
  EXPECT_EQ(AccountOf(later), "4003");
  EXPECT_EQ(AccountOf(cut), "4001");
  EXPECT_EQ(cables.settingsFrames(&fresh), 1);
  EXPECT_EQ(cables.settingsFrames(&later), 1);
  EXPECT_EQ(cables.settingsFrames(&cut), 1);
  EXPECT_EQ(cables.settingsFrames(nullptr), 0);
  for (const record::RowClaim& c : Rows(plan)) EXPECT_EQ(c.hold, record::RowHold::Verified) << c.row;
  auto store = Store();
  ASSERT_TRUE(store);
  const auto claims = std::get<QList<record::Claim>>(store->claims("4001"));
  ASSERT_EQ(claims.size(), 1);
  EXPECT_EQ(claims[0].state, record::ClaimState::Verified);
  EXPECT_EQ(claims[0].port, "C");
  EXPECT_EQ(claims[0].pid, QCoreApplication::applicationPid());

  ASSERT_EQ(Exec({"history", "--order", plan}), kExitOk) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains("账号=4001")) << io.stdoutText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains("账号=4002")) << io.stdoutText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, Orders, testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         record::test::EngineName);

#ifndef Q_OS_WIN
// The shared record out of reach while radios arrive: its server hung, or
// its connections ended from the server's side. The ports say they are
// paused, give no row meanwhile, and program the radios once it is back.
class RecordAway : public Orders {};

TEST_P(RecordAway, RadiosArrivingWhileTheRecordIsAwayAreProgrammedOnceItIsBack) {
  const struct {
    const char* name;
    std::function<bool(record::test::PgServer&, QString*)> away;
    std::function<void(record::test::PgServer&)> back;
    // Ended connections are opened again at once when the server is up: the
    // port may find its next one fine and never pause.
    bool mustPause;
  } cases[] = {
      {"a server that stopped answering", [](record::test::PgServer& s, QString* e) { return s.freeze(e); },
       [](record::test::PgServer& s) { s.thaw(); }, true},
      {"its connections ended",
       [](record::test::PgServer& s, QString* e) { return s.dropConnections(s.lastDatabase(), e); },
       [](record::test::PgServer&) {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();  // a database of its own
    io.recordSettings.insert(QLatin1String(record::kTimeoutSetting), QStringLiteral("1"));
    const QString plan = File("plan.csv", "account,password\n5001,p1\n5002,p2\n5003,p3\n");
    sim::Radio r1, r2, r3;
    Cables cables;
    std::atomic<bool> firstDone{false}, away{false};
    QString error;
    bool wentAway = false, back = false;
    qint64 aSeen = -1, bSeen = -1;
    cables.onTurn = [&](const QString& port, qint64 now, sim::Radio* attached) {
      if (port == "A" && attached == &r1 && !AccountOf(r1).isEmpty() && !firstDone) {
        if (aSeen < 0) aSeen = now;
        if (now - aSeen > 3000) firstDone = true;
      }
      // The record goes away as B's radio is looked at, before B asks for
      // its row (on B's own thread: B asks nothing of it meanwhile), and
      // comes back once B's clock has gone on a while.
      if (port == "B" && attached == &r2 && !back) {
        if (!away) {
          wentAway = c.away(*server, &error);
          bSeen = now;
          away = true;
        } else if (now - bSeen > 15000) {
          c.back(*server);
          back = true;
        }
      }
    };
    cables.plug("A", {&r1, 0});
    cables.plug("B", {&r2, 0, kForever, [&] { return firstDone.load(); }});
    // Comes while the record is away.
    cables.plug("C", {&r3, 0, kForever, [&] { return away.load(); }});
    const int exit = Run(io, cables, Watch(plan, "report.csv"));
    server->thaw();
    ASSERT_TRUE(wentAway) << error.toStdString();
    EXPECT_EQ(exit, kExitOk) << io.stderrText.toStdString();
    if (c.mustPause) EXPECT_TRUE(OnPort(io, "B", "暂停")) << io.stderrText.toStdString();
    EXPECT_EQ((QSet<QString>{AccountOf(r1), AccountOf(r2), AccountOf(r3)}), (QSet<QString>{"5001", "5002", "5003"}));
    for (sim::Radio* r : {&r1, &r2, &r3}) EXPECT_EQ(cables.settingsFrames(r), 1) << AccountOf(*r).toStdString();
    EXPECT_EQ(cables.settingsFrames(nullptr), 0);
    for (const record::RowClaim& row : Rows(plan)) EXPECT_EQ(row.hold, record::RowHold::Verified) << row.row;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordAway, testing::Values(Engine::PostgreSQL), record::test::EngineName);
#endif

}  // namespace
}  // namespace pw::cli::test
