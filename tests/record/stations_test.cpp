// Programs as separate processes on one record: two stations on one
// PostgreSQL server with batches that share an account, and a program that
// dies in the middle of a batch. Each station is this test program run again
// as its child "station" (RunStation below, started with --child=station),
// which runs pocwriter-cli in-process against simulated radios on virtual time.
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <cstdlib>

#include "cli/cli_fixture.h"
#include "record/pg_server.h"
#include "record/record.h"
#include "support/child_processes.h"

namespace pw::cli::test {
namespace {

// Runs whole batches in child processes and checks what they leave in the record and in the
// radios. A test writes a plan, StartStation launches this same executable with its settings in
// environment variables, and RunStation, in the child, reads them, runs the batch and prints the
// outcome. Await turns that text back into a StationRun, and EntriesAt reads the record once the
// children have ended. The variables and the printed CODE and RADIO lines are the link between the
// two sides, so a change to one side needs the same change in the other.
const char kUrlEnv[] = "PW_TEST_STATION_URL";
const char kPlanEnv[] = "PW_TEST_STATION_PLAN";
const char kNameEnv[] = "PW_TEST_STATION_NAME";
const char kCrashEnv[] = "PW_TEST_STATION_CRASH_ON";  // abort as a write frame with this text goes out

const QStringList kPorts{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1")};

// A station: the batch of its plan on two simulated radios, then the account
// each radio holds, one "RADIO port account" line each.
int RunStation() {
  Cli cli;
  const QString url = qEnvironmentVariable(kUrlEnv);
  cli.io.recordSettings.insert(QStringLiteral("history/url"), url);
  cli.io.recordSettings.insert(QStringLiteral("history/station"), qEnvironmentVariable(kNameEnv));
  LinkFactory links = cli.radios.factory();
  const QByteArray crashOn = qgetenv(kCrashEnv);
  if (!crashOn.isEmpty()) {
    links = [inner = cli.radios.factory(), crashOn](const QString& port) {
      std::unique_ptr<Link> link = inner(port);
      QObject::connect(link.get(), &Link::sent, link.get(), [crashOn](const QByteArray& bytes) {
        if (bytes.startsWith('W') && bytes.contains(crashOn)) std::abort();
      });
      return link;
    };
  }
  const int code = RunCli({"batch", qEnvironmentVariable(kPlanEnv), "--ports", kPorts.join(','), "--report",
                           cli.Path("report.csv"), "--no-pause"},
                          cli.io, links);
  QFile report(cli.Path("report.csv"));
  report.open(QIODevice::ReadOnly);
  std::printf("CODE %d\n%s\n", code, report.readAll().constData());
  for (const QString& port : kPorts) {
    Cli reader;
    reader.radios[port].memory() = cli.radios[port].memory();
    reader.io.setting = cli.io.setting;
    reader.Exec({"read", "main", "--port", port, "--json"});
    auto profile = ProfileFromJson(reader.io.stdoutText.toUtf8());
    const QString account = std::holds_alternative<Profile>(profile)
                                ? std::get<Profile>(profile).pages.value(page_name::kMain).value(QStringLiteral("account"))
                                : QString();
    std::printf("RADIO %s %s\n", qPrintable(port), qPrintable(account));
  }
  std::fflush(stdout);
  return 0;
}

// What this program runs when started with --child=station.
[[maybe_unused]] const bool kStationChild = pw::test::RegisterChildEntry("station", RunStation);

QProcess* StartStation(const QString& url, const QString& plan, const QString& name,
                       const QString& crashOn = QString()) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kUrlEnv), url);
  env.insert(QString::fromLatin1(kPlanEnv), plan);
  env.insert(QString::fromLatin1(kNameEnv), name);
  if (!crashOn.isEmpty()) env.insert(QString::fromLatin1(kCrashEnv), crashOn);
  return pw::test::StartChild(QStringLiteral("station"), env);
}

struct StationRun {
  bool crashed = false;
  QString out;
  QMap<QString, QString> radios;  // port -> account
};

// Waits up to two minutes and then deletes the process, so the pointer must not be used
// afterwards.
StationRun Await(QProcess* p) {
  StationRun run;
  EXPECT_TRUE(p->waitForFinished(120000));
  run.crashed = p->exitStatus() == QProcess::CrashExit;
  run.out = QString::fromUtf8(p->readAllStandardOutput());
  // A line "RADIO /dev/ttyUSB0 3001" becomes radios["/dev/ttyUSB0"] = "3001".
  static const QRegularExpression radio(QStringLiteral("^RADIO (\\S+) (\\S*)$"), QRegularExpression::MultilineOption);
  for (auto it = radio.globalMatch(run.out); it.hasNext();) {
    const auto m = it.next();
    run.radios.insert(m.captured(1), m.captured(2));
  }
  delete p;
  return run;
}

// A record that cannot be opened fails the test and gives an empty list; a find that fails throws
// from std::get.
QList<record::Entry> EntriesAt(const record::Location& where) {
  auto opened = record::OpenStore(where);
  if (auto* e = std::get_if<record::StoreError>(&opened)) {
    ADD_FAILURE() << e->message.toStdString();
    return {};
  }
  return std::get<QList<record::Entry>>(std::get<std::unique_ptr<record::Store>>(opened)->find({}));
}

TEST(Stations, TwoStationsOnOneServerGiveASharedAccountToExactlyOneRadio) {
  QString error;
  record::test::PgServer* server = record::test::PgServer::Instance(&error);
  ASSERT_NE(server, nullptr) << error.toStdString();
  const QString url = server->createDatabase(&error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  QTemporaryDir dir;
  // The file is closed when the lambda returns, so the rows are on disk before StartStation is
  // called with its path.
  const auto plan = [&](const QString& name, const QByteArray& rows) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write("account,ip,password,switch\n" + rows);
    return f.fileName();
  };
  QProcess* a = StartStation(url, plan("a.csv", "3001,10.0.0.1,a,on\n3002,10.0.0.2,b,on\n"), "柜台A");
  QProcess* b = StartStation(url, plan("b.csv", "3002,10.0.0.3,c,on\n3003,10.0.0.4,d,on\n"), "柜台B");
  // Both processes are already running, so waiting for one after the other does not put them in
  // sequence.
  const StationRun runA = Await(a);
  const StationRun runB = Await(b);
  ASSERT_FALSE(runA.crashed || runB.crashed) << runA.out.toStdString() << runB.out.toStdString();
  // Each kept its record: a station that could not would write without claiming.
  for (const StationRun* run : {&runA, &runB})
    EXPECT_TRUE(run->out.contains(QStringLiteral("CODE 0")) || run->out.contains(QStringLiteral("CODE 9")))
        << run->out.toStdString();

  // Four rows name three accounts, so one of the four radios must go without. Which station gets
  // 3002 is left open, and the checks therefore count over both runs together.
  const QStringList accounts = runA.radios.values() + runB.radios.values();
  EXPECT_EQ(accounts.count(QStringLiteral("3002")), 1) << runA.out.toStdString() << runB.out.toStdString();
  EXPECT_EQ(accounts.count(QStringLiteral("3001")), 1);
  EXPECT_EQ(accounts.count(QStringLiteral("3003")), 1);
  EXPECT_EQ(runA.out.count(QStringLiteral(",refused,")) + runB.out.count(QStringLiteral(",refused,")), 1)
      << runA.out.toStdString() << runB.out.toStdString();

  const auto where = record::ParseLocation(url);
  int verified3002 = 0;
  for (const record::Entry& e : EntriesAt(std::get<record::Location>(where)))
    if (e.account == QStringLiteral("3002") && e.kind == record::Kind::Write && e.outcome == record::Outcome::Verified)
      ++verified3002;
  EXPECT_EQ(verified3002, 1);
}

TEST(Stations, ACrashInTheMiddleOfABatchKeepsTheRowsThatFinished) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("history.sqlite"));
  QFile f(dir.filePath(QStringLiteral("plan.csv")));
  f.open(QIODevice::WriteOnly);
  // Two rows run side by side, then the program dies as the third row's write goes out.
  f.write("account,ip,password,switch\n4001,10.0.0.1,a,on\n4002,10.0.0.2,b,on\n4003,10.0.0.3,c,on\n");
  // Closing writes out the buffered rows before the child reads the plan.
  f.close();
  QProcess* p = StartStation(path, f.fileName(), QStringLiteral("柜台C"), QStringLiteral("4003"));
  const StationRun run = Await(p);
  EXPECT_TRUE(run.crashed) << run.out.toStdString();

  QStringList verified;
  for (const record::Entry& e : EntriesAt(record::SqliteLocation(path)))
    if (e.kind == record::Kind::Write && e.outcome == record::Outcome::Verified) verified << e.account;
  // The two rows run side by side and may finish in either order.
  verified.sort();
  EXPECT_EQ(verified, (QStringList{QStringLiteral("4001"), QStringLiteral("4002")}));
}

}  // namespace
}  // namespace pw::cli::test
