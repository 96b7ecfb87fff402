// batch --watch on simulated radios that are plugged into their cables and
// taken away again, each cable on its own port's virtual clock: every radio
// gets one row and is written once, nothing is written where no radio
// answered, a failing radio stays on its port, and an order stopped half-way
// goes on where the record says it stopped.
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <csignal>
#include <limits>

#include "cli/programming_names.h"
#include "cli_record_fixture.h"
#include "link/messages.h"
#include "link/stop_request.h"
#include "programming/files/csv.h"
#include "support/plugged_cables.h"

namespace pw::cli::test {
namespace {

using sim::AccountOf;
using sim::Cables;
using sim::kForever;

class Watch : public RecordCli {
 protected:
  void SetUp() override {
    RecordCli::SetUp();
    profile = File("shared.json", R"({"format": "pocwriter-profile", "version": 1,
        "main": {"ip": "10.1.2.3", "switch": "on"}})");
  }
  int Run(Cables& cables, const QString& plan, const QStringList& extra = {}) {
    io.stdoutText.clear();
    io.stderrText.clear();
    return RunCli(QStringList{"batch", plan, "--profile", profile, "--ports", "A,B,C", "--watch"} + extra, io,
                  cables.factory());
  }
  QList<QStringList> Report(const QString& name = "plan-report.csv") {
    QFile f(Path(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QStringList> rows;
    for (const CsvRecord& r : ParseCsv(DecodeCsvText(f.readAll()))) rows.append(r.fields);
    if (!rows.isEmpty()) rows.removeFirst();
    return rows;
  }
  // Whether a progress line of the port says it.
  bool OnPort(const QString& port, const QString& says) const {
    for (const QString& line : io.stderrText.split('\n'))
      if (line.startsWith(port + ' ') && line.contains(says)) return true;
    return false;
  }
  QString profile;
};

TEST_F(Watch, RadiosArrivingOnThreeCablesAtDifferentTimesGetOneRowEachWrittenOnce) {
  const QString plan = File("plan.csv", "account,password\n1001,p1\n1002,p2\n1003,p3\n1004,p4\n");
  sim::Radio r1, r2, r3, r4;
  Cables cables;
  cables.plug("A", {&r1, 0});
  cables.plug("B", {&r2, 5000, 30000});
  cables.plug("B", {&r4, 40000});
  cables.plug("C", {&r3, 12000});

  EXPECT_EQ(Run(cables, plan), kExitOk) << io.stderrText.toStdString();

  QSet<QString> accounts;
  for (sim::Radio* r : {&r1, &r2, &r3, &r4}) {
    EXPECT_EQ(cables.settingsFrames(r), 1) << AccountOf(*r).toStdString();
    accounts.insert(AccountOf(*r));
  }
  EXPECT_EQ(accounts, (QSet<QString>{"1001", "1002", "1003", "1004"}));
  EXPECT_EQ(cables.settingsFrames(nullptr), 0) << "a settings frame went where no radio answered";
  for (const QStringList& row : Report()) EXPECT_EQ(row[2], "ok") << row.join(',').toStdString();
  EXPECT_TRUE(io.stderrText.contains("等待对讲机")) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stderrText.contains("成功：账号 10")) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stderrText.contains("合计  完成 4，剩余 0，失败 0")) << io.stderrText.toStdString();

  // Every write is in the record under the order's row, with its backup first.
  QMap<int, QStringList> kinds;
  for (const record::Entry& e : Entries()) {
    EXPECT_EQ(e.order, QFileInfo(plan).canonicalFilePath());
    kinds[e.orderRow].prepend(record::KindWord(e.kind));
  }
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(kinds.value(row), (QStringList{"backup", "write"})) << row;
}

// The look that found a radio read its main page a moment before: that read
// is the write's backup, unless the port waited between them (for the
// radio's label), when the radio on the cable may be another one and its
// page is read again.
TEST_F(Watch, TheLookThatFoundARadioIsItsBackupUnlessThePortWaitedSince) {
  const struct {
    const char* name;
    QStringList extra;
    std::deque<QString> labels;
    int reads;  // before the write
  } cases[] = {
      {"found and written at once", {}, {}, 1},
      {"its label waited for", {"--scan"}, {"IMEI-1"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A record of its own: the first case's claim would refuse the second's row.
    io.recordPath = Path(QStringLiteral("record-%1/history.sqlite").arg(c.reads));
    const QString plan = File("plan.csv", "account,password\n1001,p1\n");
    sim::Radio r1;
    const QString before = AccountOf(r1);
    Cables cables;
    cables.plug("A", {&r1, 0});
    io.lines = c.labels;
    ASSERT_EQ(Run(cables, plan, c.extra), kExitOk) << io.stderrText.toStdString();
    EXPECT_EQ(cables.readsBeforeWrite(&r1), c.reads);
    EXPECT_EQ(AccountOf(r1), "1001");
    // The backup holds what the radio held before the write.
    QStringList kinds;
    for (const record::Entry& e : Entries()) {
      kinds.prepend(record::KindWord(e.kind));
      if (e.kind == record::Kind::Backup) {
        EXPECT_EQ(e.values.value("account"), before);
      }
    }
    EXPECT_EQ(kinds, (QStringList{"backup", "write"}));
  }
}

// Stopped with SIGTERM once two radios were written, and started again with
// the first one still on its cable: the order is finished and no radio is
// written twice.
TEST_F(Watch, AnOrderStoppedHalfWayGoesOnWhereItStoppedWithoutWritingARadioTwice) {
  const QString plan = File("plan.csv", "account,password\n1001,p1\n1002,p2\n1003,p3\n1004,p4\n");
  sim::Radio r1, r2, r3, r4;
  {
    Cables cables;
    std::atomic<bool> firstDone{false};
    // Each port's clock when its radio got its account; each check reads
    // only its own port's radio, on that port's thread.
    qint64 aSeen = -1, seen = -1;
    cables.onTurn = [&](const QString& port, qint64 now, sim::Radio* attached) {
      if (port == "A" && attached == &r1 && !AccountOf(r1).isEmpty()) {
        if (aSeen < 0) aSeen = now;
        if (now - aSeen > 3000) firstDone = true;
      }
      if (port == "B" && attached == &r2 && !AccountOf(r2).isEmpty()) {
        if (seen < 0) seen = now;
        if (now - seen > 3000) stop::Request(SIGTERM);
      }
    };
    cables.plug("A", {&r1, 0});
    cables.plug("B", {&r2, 0, kForever, [&] { return firstDone.load(); }});
    EXPECT_EQ(Run(cables, plan), kExitBatchFailed) << io.stderrText.toStdString();
    EXPECT_TRUE(io.stderrText.contains("已中断：收到 SIGTERM")) << io.stderrText.toStdString();
    EXPECT_EQ(cables.settingsFrames(&r1), 1);
    EXPECT_EQ(cables.settingsFrames(&r2), 1);
    QStringList results;
    for (const QStringList& row : Report()) results.append(row[2]);
    EXPECT_EQ(results, (QStringList{"ok", "ok", "not-run", "not-run"}));
  }
  stop::Clear();
  {
    Cables cables;
    cables.plug("A", {&r1, 0});  // still on its cable from the first run
    cables.plug("B", {&r4, 5000});
    cables.plug("C", {&r3, 2000});
    EXPECT_EQ(Run(cables, plan), kExitOk) << io.stderrText.toStdString();
    EXPECT_EQ(cables.settingsFrames(&r1), 0) << "the radio left on its cable was written again";
    EXPECT_EQ(cables.settingsFrames(&r3), 1);
    EXPECT_EQ(cables.settingsFrames(&r4), 1);
    EXPECT_EQ(cables.settingsFrames(nullptr), 0);
    EXPECT_TRUE(io.stderrText.contains("已写入并校验过（账号 1001），没有再写入")) << io.stderrText.toStdString();
  }
  EXPECT_EQ((QSet<QString>{AccountOf(r1), AccountOf(r2), AccountOf(r3), AccountOf(r4)}),
            (QSet<QString>{"1001", "1002", "1003", "1004"}));
  QStringList results;
  for (const QStringList& row : Report()) results.append(row[2]);
  EXPECT_EQ(results, (QStringList{"ok", "ok", "ok", "ok"}));
}

// A row that sets a new dealer password: started again, the station logs in
// to the radio still on its cable with that password and knows it is done.
TEST_F(Watch, ARadioGivenANewDealerPasswordIsStillRecognised) {
  const QString plan = File("plan.csv", "account,password,new-dealer-password\n1001,p1,123456\n1002,p2,654321\n");
  sim::Radio r1, r2;
  {
    Cables cables;
    qint64 seen = -1;  // A's clock when r1 got its new password
    cables.onTurn = [&](const QString& port, qint64 now, sim::Radio* attached) {
      if (port != "A" || attached != &r1 || r1.dealerPassword() != "123456") return;
      if (seen < 0) seen = now;
      if (now - seen > 3000) stop::Request(SIGTERM);
    };
    cables.plug("A", {&r1, 0});
    EXPECT_EQ(Run(cables, plan), kExitBatchFailed) << io.stderrText.toStdString();
    EXPECT_EQ(AccountOf(r1), "1001");
  }
  stop::Clear();
  Cables cables;
  // Each port keeps its own clock: B's radio comes once A has had time to
  // look at r1, or the order could be done (and A stopped) before A looked.
  std::atomic<bool> aLooked{false};
  cables.onTurn = [&](const QString& port, qint64 now, sim::Radio*) {
    if (port == "A" && now > 6000) aLooked = true;
  };
  cables.plug("A", {&r1, 0});
  cables.plug("B", {&r2, 0, kForever, [&] { return aLooked.load(); }});
  EXPECT_EQ(Run(cables, plan), kExitOk) << io.stderrText.toStdString();
  EXPECT_EQ(cables.settingsFrames(&r1), 0) << "written again";
  EXPECT_TRUE(OnPort("A", "已写入并校验过（账号 1001）")) << io.stderrText.toStdString();
  EXPECT_EQ(AccountOf(r2), "1002");
  EXPECT_EQ(r2.dealerPassword(), "654321");
}

// A radio that fails is reported on its own port and the others go on; what
// becomes of its row depends on whether anything may have reached it.
TEST_F(Watch, AFailingRadioStaysOnItsPort) {
  const struct {
    const char* what;
    std::function<void(sim::Radio&)> fault;
    int exit;
    bool writtenToFaulty;
    QString says;
  } cases[] = {
      // Nothing written: its row goes to the next radio, and the order ends.
      {"refuses the dealer password", [](sim::Radio& r) { r.setDealerPassword("999999"); }, kExitOk, false,
       "失败：" + QString(msg::kLoginFailed)},
      // It may hold its row: held for the dealer, never given to another radio.
      {"never acknowledges the write", [](sim::Radio& r) { r.faults().withholdWriteAck = true; }, kExitBatchFailed, true,
       "失败：注意：设置可能已写入对讲机"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An order and a record of its own.
    ++n;
    io.recordPath = Path(QStringLiteral("record%1/history.sqlite").arg(n));
    const QString plan = File(QStringLiteral("plan%1.csv").arg(n), "account,password\n1001,p1\n1002,p2\n");
    sim::Radio faulty, good1, good2;
    c.fault(faulty);
    Cables cables;
    // The good radios come once A's clock has gone well past the faulty
    // radio's exchanges, on whatever clocks B and C are then.
    std::atomic<bool> aPast{false};
    cables.onTurn = [&](const QString& port, qint64 now, sim::Radio*) {
      if (port == "A" && now > 20000) aPast = true;
    };
    const auto afterA = [&] { return aPast.load(); };
    cables.plug("A", {&faulty, 0});
    cables.plug("B", {&good1, 0, kForever, afterA});
    cables.plug("C", {&good2, 0, kForever, afterA});
    EXPECT_EQ(Run(cables, plan), c.exit) << io.stderrText.toStdString();
    EXPECT_EQ(cables.settingsFrames(&faulty) > 0, c.writtenToFaulty);
    EXPECT_TRUE(OnPort("A", c.says)) << io.stderrText.toStdString();
    const QStringList good{AccountOf(good1), AccountOf(good2)};
    if (c.exit == kExitOk) {
      EXPECT_EQ(QSet<QString>(good.begin(), good.end()), (QSet<QString>{"1001", "1002"}));
    } else {
      EXPECT_EQ(AccountOf(faulty), "1001");
      EXPECT_FALSE(good.contains("1001")) << "the held row went to a second radio";
      EXPECT_TRUE(good.contains("1002"));
    }
  }
}

}  // namespace
}  // namespace pw::cli::test
