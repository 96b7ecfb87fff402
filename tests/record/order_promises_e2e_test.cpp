// A shop's server stopped outright in the middle of an order (pg_ctl stop
// -m immediate: a crash, a power cut) and started again 15 s later, with
// batch --watch running throughout on simulated radios: no row is given
// while it is away, no account goes to two radios, the write cut by the
// stop is given to the record once it is back, and the radios that came
// meanwhile are programmed within seconds of its return. Real time, for the
// server's.
#include <QFileInfo>
#include <atomic>
#include <csignal>
#include <chrono>
#include <thread>

#include "cli/programming_names.h"
#include "cli_record_fixture.h"
#include "link/stop_request.h"
#include "record/pg_server.h"
#include "support/plugged_cables.h"

namespace pw::cli::test {
namespace {

using sim::AccountOf;
using sim::Cables;
using sim::kForever;
using Clock = std::chrono::steady_clock;

TEST_F(RecordCli, AServerStoppedDuringAnOrderAndStartedAgainLetsTheOrderFinish) {
  QString error;
  record::test::PgServer* server = record::test::PgServer::Instance(&error);
  ASSERT_NE(server, nullptr) << error.toStdString();
  const QString url = server->createDatabase(&error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  io.recordSettings.insert(QLatin1String(record::kUrlSetting), url);
  io.recordSettings.insert(QLatin1String(record::kTimeoutSetting), QStringLiteral("2"));
  const QString profile = File("shared.json", R"({"format": "pocwriter-profile", "version": 1,
      "main": {"ip": "10.1.2.3", "switch": "on"}})");
  const QString plan = File("plan.csv", "account,password\n6001,p1\n6002,p2\n6003,p3\n");

  sim::Radio r1, r2, r3;
  Cables cables;
  std::atomic<bool> firstDone{false}, stopped{false}, startedAgain{false};
  bool stopFailed = false, startFailed = false;
  QString stopError, startError;
  Clock::time_point back, programmed;
  std::atomic<bool> programmedAfter{false}, programmedWhileAway{false};
  qint64 aSeen = -1;
  cables.onTurn = [&](const QString& port, qint64 now, sim::Radio* attached) {
    // Away from the server the ports' clocks would race ahead of real time,
    // every look's frames kept: they go at about real speed meanwhile.
    if (stopped && !startedAgain) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (port == "A" && attached == &r1 && !AccountOf(r1).isEmpty() && !firstDone) {
      if (aSeen < 0) aSeen = now;
      if (now - aSeen > 3000) firstDone = true;
    }
    // B's settings frame has reached its radio, its read-back and entries
    // not yet: the server goes, on B's own thread, before B goes on.
    if (port == "B" && attached == &r2 && !AccountOf(r2).isEmpty() && !stopped) {
      stopFailed = !server->stop(&stopError);
      stopped = true;
    }
    if (port == "C" && attached == &r3 && !AccountOf(r3).isEmpty() && !programmedAfter) {
      if (!startedAgain) programmedWhileAway = true;
      programmed = Clock::now();
      programmedAfter = true;
    }
  };
  cables.plug("A", {&r1, 0});
  cables.plug("B", {&r2, 0, kForever, [&] { return firstDone.load(); }});
  // Comes while the server is away.
  cables.plug("C", {&r3, 0, kForever, [&] { return stopped.load(); }});

  std::atomic<bool> ended{false};
  std::thread operatorOfServer([&] {
    while (!stopped && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!stopped) return;  // the run ended before it reached the server's stop
    std::this_thread::sleep_for(std::chrono::seconds(15));
    startFailed = !server->start(&startError);
    back = Clock::now();
    startedAgain = true;
    // Never back: the station would wait for it for ever.
    if (startFailed) stop::Request(SIGTERM);
  });
  const int exit = RunCli(
      QStringList{"batch", plan, "--profile", profile, "--ports", "A,B,C", "--watch", "--report", Path("report.csv")},
      io, cables.factory());
  ended = true;
  operatorOfServer.join();
  ASSERT_TRUE(stopped) << io.stderrText.toStdString();
  ASSERT_FALSE(stopFailed) << stopError.toStdString();
  ASSERT_FALSE(startFailed) << startError.toStdString();

  // The entry of B's write, verified on the radio as the server went, was
  // never kept: the run says so. Its row and account are given to the record
  // once it is back.
  EXPECT_EQ(exit, kExitNotRecorded) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stderrText.contains("编程记录没有保存")) << io.stderrText.toStdString();
  bool paused = false;  // the port of the radio that came while the server was away said so
  for (const QString& line : io.stderrText.split('\n')) paused = paused || line.startsWith("C   暂停");
  EXPECT_TRUE(paused) << io.stderrText.toStdString();
  EXPECT_EQ((QSet<QString>{AccountOf(r1), AccountOf(r2), AccountOf(r3)}), (QSet<QString>{"6001", "6002", "6003"}));
  for (sim::Radio* r : {&r1, &r2, &r3}) EXPECT_EQ(cables.settingsFrames(r), 1) << AccountOf(*r).toStdString();
  EXPECT_EQ(cables.settingsFrames(nullptr), 0);
  EXPECT_FALSE(programmedWhileAway) << "a row was given while the record was away";
  ASSERT_TRUE(programmedAfter) << "the radio that came while the server was away was not programmed";
  // The station tries again every 2 s: the radio waiting is programmed
  // within seconds of the server's return, not at some later retry.
  EXPECT_LE(std::chrono::duration_cast<std::chrono::seconds>(programmed - back).count(), 20);

  auto opened = record::OpenStore(std::get<record::Location>(record::ParseLocation(url)));
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<record::Store>>(opened));
  auto& store = std::get<std::unique_ptr<record::Store>>(opened);
  const auto rows = std::get<QList<record::RowClaim>>(store->rows(QFileInfo(plan).canonicalFilePath()));
  ASSERT_EQ(rows.size(), 3);
  for (const record::RowClaim& c : rows) EXPECT_EQ(c.hold, record::RowHold::Verified) << c.row;
  for (const QString& account : {"6001", "6002", "6003"}) {
    const auto claims = std::get<QList<record::Claim>>(store->claims(account));
    ASSERT_EQ(claims.size(), 1) << account.toStdString();
    EXPECT_EQ(claims[0].state, record::ClaimState::Verified) << account.toStdString();
  }
}

}  // namespace
}  // namespace pw::cli::test
