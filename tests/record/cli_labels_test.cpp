// Radios' labels on the command line, on a SQLite file and on a PostgreSQL
// server: batch --watch --scan gives each radio found the next label read,
// keeps it with the radio's entries, and stops a radio whose label the record
// shows with another account; history filters by a label and lists an
// order for its customer.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>

#include "cli/programming_names.h"
#include "cli_record_fixture.h"
#include "programming/files/csv.h"
#include "record/pg_server.h"
#include "record/record_fixture.h"
#include "support/plugged_cables.h"

namespace pw::cli::test {
namespace {

using sim::AccountOf;
using sim::Cables;
using sim::kForever;

using Engine = record::Location::Engine;

// Runs each TEST_P once per engine. FreshRecord points both the program (through io) and location
// at the same record, and the two must stay in step: Seed and Found go through location, the
// command line through io. The inherited Open, Entries and Claims read the SQLite file at
// io.recordPath whatever the engine, so tests here look into the record with Found.
class Labels : public RecordCli, public testing::WithParamInterface<Engine> {
 protected:
  void SetUp() override {
    RecordCli::SetUp();
    // The profile supplies the IP and the switch, which is why the plans below need no more than
    // account and password columns.
    profile = File("shared.json", R"({"format": "pocwriter-profile", "version": 1,
        "main": {"ip": "10.1.2.3", "switch": "on"}})");
    FreshRecord();
  }

  // A record of its own, for the cases that follow.
  void FreshRecord() {
    if (GetParam() == Engine::SQLite) {
      // A new folder per call, so a case never sees the entries of the one before: SetUp takes
      // record1, the first case of a test that calls this again gets record2.
      io.recordPath = Path(QStringLiteral("record%1/history.sqlite").arg(++records_));
      location = record::SqliteLocation(io.recordPath);
      return;
    }
    QString error;
    record::test::PgServer* server = record::test::PgServer::Instance(&error);
    ASSERT_NE(server, nullptr) << error.toStdString();
    const QString url = server->createDatabase(&error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Inserting under the same key replaces the previous case's URL; io.recordPath keeps the value
    // from the base SetUp.
    io.recordSettings.insert(QStringLiteral("history/url"), url);
    location = std::get<record::Location>(record::ParseLocation(url));
  }

  // Opens the record anew on each call. ASSERT_* cannot be used in a function that returns a
  // value, so a failure to open is reported here and callers must check for null.
  std::unique_ptr<record::Store> Store() {
    auto opened = record::OpenStore(location);
    if (auto* e = std::get_if<record::StoreError>(&opened)) {
      ADD_FAILURE() << e->message.toStdString();
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<record::Store>>(opened));
  }
  void Seed(QList<record::Entry> entries) {
    auto store = Store();
    ASSERT_TRUE(store);
    // What append returns tests true on failure. The store is closed when Seed returns, before the
    // program opens the record.
    for (record::Entry& e : entries) ASSERT_FALSE(store->append(e));
  }
  QList<record::Entry> Found(const record::Query& query) {
    auto store = Store();
    if (!store) return {};
    return std::get<QList<record::Entry>>(store->find(query));
  }

  int Watch(Cables& cables, const QString& plan, const QStringList& labels) {
    // The labels stand ready as input lines, taken in order by whichever radio asks first.
    io.lines.assign(labels.begin(), labels.end());
    return Exec2({"batch", plan, "--profile", profile, "--ports", "A,B", "--watch", "--scan"}, cables);
  }
  int Exec2(const QStringList& args, Cables& cables) {
    // Cleared so that the checks see the output of this run alone, not that of an earlier
    // WriteMain or case.
    io.stdoutText.clear();
    io.stderrText.clear();
    return RunCli(args, io, cables.factory());
  }
  bool OnPort(const QString& port, const QString& says) const {
    // Both the port and the text must be on one line; the space after the port keeps "A" from
    // matching a longer name that begins with it.
    for (const QString& line : io.stderrText.split('\n'))
      if (line.startsWith(port + ' ') && line.contains(says)) return true;
    return false;
  }

  QString profile;
  record::Location location;

 private:
  int records_ = 0;
};

// An hour-old verified write from a station of its own, 柜台2, by which the tests tell seeded
// entries from those the run adds. Its values hold no password.
record::Entry WriteEntry(const QString& account, const QString& label, const QString& order = {}, int row = 0) {
  record::Entry e;
  e.time = QDateTime::currentDateTimeUtc().addSecs(-3600);
  e.station = QStringLiteral("柜台2");
  e.port = QStringLiteral("/dev/ttyUSB9");
  e.page = QStringLiteral("main");
  e.kind = record::Kind::Write;
  e.outcome = record::Outcome::Verified;
  e.account = account;
  e.values = {{QStringLiteral("account"), account}, {QStringLiteral("ip"), QStringLiteral("10.1.2.3")}};
  e.order = order;
  e.orderRow = row;
  e.label = label;
  return e;
}

// Radio r1 comes on cable A at once; r2 on cable B only once the first label
// was scanned and A's clock is well past r1's label and exchanges, so that
// the labels "L1" and "L2" go to r1 and r2 in that order. The scanner is a
// thread of real time: a cable's virtual clock alone may run past any mark
// before the first label even arrives.
TEST_P(Labels, EachRadioFoundWaitsForItsLabelAndTheRecordDecidesWhetherItIsWritten) {
  const struct {
    const char* what;
    QByteArray plan;
    QList<record::Entry> seeded;  // the plan's order filled in for entries of row > 0
    bool r1HoldsFirstRow;         // r1 was written with 1001 before
    QString r1Account, r2Account;
    int r1Frames;
    QString aSays;
    QMap<int, QString> labelOfRow;  // the label on the entries this run wrote, by row
  } cases[] = {
      {"a label given: kept with the radio's entries", "account,password\n1001,p1\n", {}, false, "1001", "", 1,
       "成功：账号 1001", {{1, "L1"}}},
      {"the label is another account's: stopped, and its row goes to the next radio", "account,password\n1001,p1\n",
       {WriteEntry("9999", "L1")}, false, "", "1001", 0, "标签 L1 的对讲机在编程记录中已有账号 9999",
       {{1, "L2"}}},
      {"the same label with the same account: recognised, not written",
       "account,password\n1001,p1\n1002,p2\n", {WriteEntry("1001", "L1", "plan", 1)}, true, "1001", "1002", 0,
       "已写入并校验过（账号 1001）", {{2, "L2"}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    FreshRecord();
    const QString plan = File(QStringLiteral("plan%1.csv").arg(n), c.plan);
    const QString order = QFileInfo(plan).canonicalFilePath();
    QList<record::Entry> seeded = c.seeded;
    for (record::Entry& e : seeded)
      if (e.orderRow > 0) e.order = order;
    Seed(seeded);
    sim::Radio r1, r2;
    if (c.r1HoldsFirstRow) {
      ASSERT_EQ(WriteMain(kPort, "1001", "p1"), kExitOk) << io.stderrText.toStdString();
      r1.memory() = radios[kPort].memory();
    }
    Cables cables;
    std::atomic<bool> aPast{false}, labelAsked{false};
    std::atomic<qint64> aAtLabel{-1};  // A's clock once the first label was in
    QElapsedTimer sinceAsked;
    // A line is asked for only while a radio waits for it: A's, the first.
    io.whileAsked = [&] {
      if (!labelAsked) {
        sinceAsked.start();
        labelAsked = true;
      }
    };
    cables.onTurn = [&](const QString& port, qint64 now, sim::Radio*) {
      // The label reaches A a moment of real time after it was asked for.
      if (port != "A" || !labelAsked || sinceAsked.elapsed() < 200) return;
      if (aAtLabel < 0) aAtLabel = now;
      if (now > aAtLabel + 20000) aPast = true;
    };
    cables.plug("A", {&r1, 0});
    cables.plug("B", {&r2, 0, kForever, [&] { return aPast.load(); }});

    EXPECT_EQ(Watch(cables, plan, {"L1", "L2"}), kExitOk) << io.stderrText.toStdString();
    io.whileAsked = nullptr;
    EXPECT_EQ(AccountOf(r1), c.r1Account);
    EXPECT_EQ(AccountOf(r2), c.r2Account);
    EXPECT_EQ(cables.settingsFrames(&r1), c.r1Frames);
    EXPECT_TRUE(OnPort("A", c.aSays)) << io.stderrText.toStdString();
    EXPECT_TRUE(OnPort("A", "等待扫码")) << io.stderrText.toStdString();
    record::Query ofOrder;
    ofOrder.order = order;
    QMap<int, QSet<QString>> labels;
    for (const record::Entry& e : Found(ofOrder))
      if (e.station != QStringLiteral("柜台2")) labels[e.orderRow].insert(e.label);
    QMap<int, QSet<QString>> expected;
    for (auto it = c.labelOfRow.cbegin(); it != c.labelOfRow.cend(); ++it) expected[it.key()] = {it.value()};
    EXPECT_EQ(labels, expected);
  }
}

// The order's customer's list and a label's history, from what the record
// holds; the label is outside input, quoted in CSV as any other cell.
TEST_P(Labels, HistoryFiltersByLabelAndListsAnOrderForItsCustomer) {
  const QString plan = File("order.csv", "account,password\n1001,pw-one\n1002,pw-two\n1003,pw-three\n");
  const QString order = QFileInfo(plan).canonicalFilePath();
  const QString odd = QStringLiteral("IMEI \"86\",01");
  record::Entry failed = WriteEntry("1003", "L3", order, 3);
  failed.outcome = record::Outcome::Failed;
  Seed({WriteEntry("1001", odd, order, 1), WriteEntry("1002", "L2", order, 2), failed,
        WriteEntry("5555", "L2"), WriteEntry("7777", "X", "/another/order.csv", 1)});

  ASSERT_EQ(Exec({"history", "--label", odd}), kExitOk) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains("账号=1001")) << io.stdoutText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains("标签=" + odd)) << io.stdoutText.toStdString();
  EXPECT_FALSE(io.stdoutText.contains("账号=1002")) << io.stdoutText.toStdString();

  ASSERT_EQ(Exec({"history", "--order", plan, "--csv"}), kExitOk) << io.stderrText.toStdString();
  QList<QStringList> rows;
  for (const CsvRecord& r : ParseCsv(DecodeCsvText(io.stdoutText.toUtf8()))) rows.append(r.fields);
  ASSERT_EQ(rows.size(), 3) << io.stdoutText.toStdString();
  EXPECT_EQ(rows[0], (QStringList{"行号", "标签", "账号", "IP地址", "串口", "编程站", "时间", "结果", "密码"}));
  EXPECT_EQ(rows[1].mid(0, 6), (QStringList{"1", odd, "1001", "10.1.2.3", "/dev/ttyUSB9", "柜台2"}));
  EXPECT_EQ(rows[1][7], "已校验");
  EXPECT_EQ(rows[1][8], "") << "a password without --with-passwords";
  EXPECT_EQ(rows[2].mid(0, 3), (QStringList{"2", "L2", "1002"}));

  ASSERT_EQ(Exec({"history", "--order", plan, "--json", "--with-passwords"}), kExitOk)
      << io.stderrText.toStdString();
  const QJsonArray array = QJsonDocument::fromJson(io.stdoutText.toUtf8()).array();
  ASSERT_EQ(array.size(), 2) << io.stdoutText.toStdString();
  EXPECT_EQ(array[0].toObject().value("label").toString(), odd);
  EXPECT_EQ(array[1].toObject().value("passwords").toObject().value("password").toString(), "pw-two");
  EXPECT_GT(io.restrictCalls, 0) << "passwords went to an output others may read";
}

INSTANTIATE_TEST_SUITE_P(Engines, Labels, testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         record::test::EngineName);

// What a label needs is refused before anything is opened.
TEST_F(RecordCli, LabelOptionsAreRefusedWhereTheyMeanNothing) {
  const QString plan = File("plan.csv", "account,password\n1001,p1\n");
  // In turn: --scan without --watch, an order's list narrowed by account, and a purge narrowed by
  // label.
  const QStringList cases[] = {
      {"batch", plan, "--ports", "A", "--scan"},
      {"history", "--order", plan, "--account", "1001"},
      {"history", "--purge-before", "2026-01-01", "--label", "L1"},
  };
  for (const QStringList& args : cases) {
    EXPECT_EQ(Exec(args), kExitUsage) << args.join(' ').toStdString();
    EXPECT_TRUE(radios.writes(kPort).isEmpty());
  }
}

}  // namespace
}  // namespace pw::cli::test
