// The window "批量编程" on simulated radios plugged into three cables at
// different times, each cable on its own port's virtual clock, with the record
// in a real SQLite file: each radio gets one row and is written once, the
// tiles say what each port does, a stop lets the writes in progress finish,
// and a new start goes on where the order stopped. Ctrl+B and --batch open it.
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QShortcut>
#include <atomic>

#include "app/start_order.h"
#include "cli/programming_names.h"
#include "main_window_fixture.h"
#include "programming/files/csv.h"
#include "programming/run/plan_order.h"
#include "record/export.h"
#include "station/order_record.h"
#include "support/plugged_cables.h"
#include "support/wait_until.h"
#include "windows/record_fixture.h"
#include "windows/station_window.h"

namespace pw::test {
namespace {

using sim::AccountOf;
using sim::Cables;
using sim::Plugged;

class StationWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plan = File("order.csv", "account,password\n1001,p1\n1002,p2\n1003,p3\n");
    profile = File("shared.json", R"({"format": "pocwriter-profile", "version": 1,
        "main": {"ip": "10.1.2.3", "switch": "on"}})");
  }

  QString File(const QString& name, const QByteArray& content) {
    const QString path = temp.dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
  }

  // The orders as the program runs them, on these cables and this record.
  station::OrderSource Orders(Cables& cables) {
    return [this, &cables](const station::OrderRequest& request, QString* error) {
      timing = request.timing;
      cli::RecordPlace place;
      place.sources.defaultPath = temp.path;
      place.station = QStringLiteral("工位1");
      place.osUser = QStringLiteral("dealer");
      return cli::PrepareOrder(request, place, cables.factory(), error);
    };
  }

  std::unique_ptr<StationWindow> Window(Cables& cables, const QStringList& ports) {
    auto w = std::make_unique<StationWindow>(Orders(cables), &sink);
    w->setPorts([ports] {
      QList<StationPort> offered;
      for (const QString& p : ports) offered.append({p, QStringLiteral("USB 串口 %1").arg(p)});
      return offered;
    });
    w->setDealerPassword([] { return sim::Radio().dealerPassword(); });
    w->setClock([this] { return clock.load(); });
    w->setPlan(plan, profile);
    w->show();
    return w;
  }

  static QPushButton* ButtonOf(StationWindow& w, const QString& text) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
      if (b->text() == text) return b;
    ADD_FAILURE() << text.toStdString();
    return nullptr;
  }
  static QString Tile(StationWindow& w, int port) {
    const station::Tile t = w.board()->tiles().value(port);
    return t.state + QLatin1Char(' ') + t.detail;
  }
  // The order's rows as the record has them, each as its entries' kinds in order.
  QMap<int, QStringList> RecordedRows() {
    QMap<int, QStringList> kinds;
    for (const record::Entry& e : temp.entries()) {
      EXPECT_EQ(e.order, station::OrderId(plan));
      kinds[e.orderRow].prepend(record::KindWord(e.kind));
    }
    return kinds;
  }

  TempRecord temp;
  RecordingSink sink;
  QString plan, profile;
  std::atomic<qint64> clock{1'700'000'000'000};
  Timing timing = Timing::Fixed;  // of the last order asked for
};

TEST_F(StationWindowTest, RadiosArrivingAtDifferentTimesGetOneRowEachAndTheirTilesSaySo) {
  sim::Radio r1, r2, r3;
  Cables cables;
  cables.plug("A", {&r1, 0});
  cables.plug("B", {&r2, 5000});
  cables.plug("C", {&r3, 12000});
  const auto w = Window(cables, {"A", "B", "C"});

  // The main window's ports, every one ticked, each with its adapter.
  auto* list = w->findChild<QListWidget*>();
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("B  （USB 串口 B）"));
  EXPECT_EQ(w->chosenPorts(), (QStringList{"A", "B", "C"}));
  EXPECT_TRUE(w->countsText().contains(QStringLiteral("共 3 行，完成 0，剩余 3"))) << w->countsText().toStdString();

  // Quick timing for this order only: its links are made with it.
  w->findChild<QCheckBox*>()->setChecked(true);
  ButtonOf(*w, "开始")->click();
  ASSERT_TRUE(w->running());
  EXPECT_EQ(timing, Timing::Quick);
  EXPECT_FALSE(ButtonOf(*w, "开始")->isEnabled());
  EXPECT_FALSE(list->isEnabled()) << "the ports cannot change under a running order";
  clock += 3'600'000;  // an hour of the bench's time
  ASSERT_TRUE(WaitUntil([&] { return !w->running(); }, 60000)) << "the order never finished";

  QSet<QString> accounts;
  for (sim::Radio* r : {&r1, &r2, &r3}) {
    EXPECT_EQ(cables.settingsFrames(r), 1) << AccountOf(*r).toStdString();
    accounts.insert(AccountOf(*r));
  }
  EXPECT_EQ(accounts, (QSet<QString>{"1001", "1002", "1003"}));
  EXPECT_EQ(cables.settingsFrames(nullptr), 0) << "a settings frame went where no radio answered";
  for (int port = 0; port < 3; ++port) {
    const QString account = AccountOf(*QList<sim::Radio*>{&r1, &r2, &r3}[port]);
    EXPECT_TRUE(Tile(*w, port).startsWith(QStringLiteral("成功 "))) << Tile(*w, port).toStdString();
    EXPECT_TRUE(Tile(*w, port).endsWith(QStringLiteral("账号 ") + account)) << Tile(*w, port).toStdString();
  }
  EXPECT_TRUE(w->countsText().contains(QStringLiteral("完成 3，剩余 0，失败 0"))) << w->countsText().toStdString();
  // The rate is over the last ten minutes: three radios done in them.
  EXPECT_EQ(w->board()->perHour(), 18);
  EXPECT_EQ(w->board()->lastResults().size(), 3);
  EXPECT_TRUE(w->board()->lastResults().first().contains(QStringLiteral("成功：账号 ")));
  // Recorded as the command line records it: the backup, then the write, under each row.
  const QMap<int, QStringList> rows = RecordedRows();
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(rows.value(row), (QStringList{"backup", "write"})) << row;
  EXPECT_TRUE(sink.texts.isEmpty()) << sink.texts.join('\n').toStdString();
}

// Stopped once the first radio was written, while another cable has none:
// started again with that radio still on its cable, it is recognised, not
// written again, and the order finishes on the radios that come after.
TEST_F(StationWindowTest, AStopEndsThePortsAndANewStartGoesOnWhereItStopped) {
  sim::Radio r1, r2, r3;
  {
    Cables cables;
    cables.plug("A", {&r1, 0});
    const auto w = Window(cables, {"A", "B"});
    // Esc leaves an idle window; a running one stays open.
    ButtonOf(*w, "开始")->click();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible()) << "Esc closed a running order's window";
    ASSERT_TRUE(WaitUntil([&] { return Tile(*w, 0).startsWith(QStringLiteral("成功")); }, 60000));
    ButtonOf(*w, "停止")->click();
    ASSERT_TRUE(WaitUntil([&] { return !w->running(); }, 60000)) << "the stop never ended the ports";
    EXPECT_EQ(Tile(*w, 1).trimmed(), QStringLiteral("已停止"));
    EXPECT_TRUE(Tile(*w, 0).startsWith(QStringLiteral("成功"))) << "the result went from its tile";
    EXPECT_TRUE(w->countsText().contains(QStringLiteral("完成 1，剩余 2"))) << w->countsText().toStdString();
    EXPECT_EQ(cables.settingsFrames(&r1), 1);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible()) << "Esc does not close an idle window";
  }
  {
    Cables cables;
    cables.plug("A", {&r1, 0, 10000});  // still on its cable, then taken away
    cables.plug("A", {&r3, 20000});
    cables.plug("B", {&r2, 3000});
    const auto w = Window(cables, {"A", "B"});
    EXPECT_TRUE(w->countsText().contains(QStringLiteral("完成 1，剩余 2"))) << w->countsText().toStdString();
    ButtonOf(*w, "开始")->click();
    ASSERT_TRUE(WaitUntil([&] { return !w->running(); }, 60000)) << "the order never finished";
    EXPECT_TRUE(w->board()->lastResults().join('\n').contains(QStringLiteral("A  第1行  已写过：账号 1001")))
        << w->board()->lastResults().join('\n').toStdString();
    EXPECT_EQ(cables.settingsFrames(&r1), 0) << "the radio left on its cable was written again";
    EXPECT_EQ(cables.settingsFrames(&r2), 1);
    EXPECT_EQ(cables.settingsFrames(&r3), 1);
    EXPECT_TRUE(w->countsText().contains(QStringLiteral("完成 3，剩余 0"))) << w->countsText().toStdString();
  }
  EXPECT_EQ((QSet<QString>{AccountOf(r1), AccountOf(r2), AccountOf(r3)}), (QSet<QString>{"1001", "1002", "1003"}));
}

// Closed while a radio is being written: asked first, then the write ends
// verified and recorded before the window goes.
TEST_F(StationWindowTest, ClosingWhileARadioIsWrittenAsksAndLetsTheWriteFinish) {
  sim::Radio r1;
  Cables cables;
  cables.plug("A", {&r1, 0});
  // The port is held in the middle of the write until the window was closed.
  std::atomic<bool> held{true};
  cables.onTurn = [&](const QString&, qint64, sim::Radio*) {
    while (held && cables.settingsFrames(&r1) > 0) QThread::msleep(1);
  };
  const auto w = Window(cables, {"A"});
  int asked = 0;
  w->setCloseQuestion([&] { return ++asked == 2; });  // "no" first, then "yes"
  ButtonOf(*w, "开始")->click();
  ASSERT_TRUE(WaitUntil([&] { return Tile(*w, 0).startsWith(QStringLiteral("写入中")); }, 60000));
  w->close();
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->running()) << "answered no, and the order stopped all the same";
  w->close();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(w->isVisible()) << "the window went before its write ended";
  held = false;
  ASSERT_TRUE(WaitUntil([&] { return !w->isVisible(); }, 60000)) << "the window stayed after the stop";
  EXPECT_FALSE(w->running());
  EXPECT_EQ(AccountOf(r1), "1001");
  EXPECT_EQ(RecordedRows().value(1), (QStringList{"backup", "write"}));
  EXPECT_EQ(temp.entries().first().outcome, record::Outcome::Verified);
}

// With 扫码 ticked each radio found waits for its label, typed (or scanned)
// into the field 标签: the labels go to the radios in the order they were
// found and into the record with their entries, and 导出清单… hands the
// customer one line per radio, while the order runs and after, without the
// passwords of the plan.
TEST_F(StationWindowTest, LabelsGoToTheRadiosInTheOrderFoundAndTheListIsExported) {
  sim::Radio r1, r2;
  Cables cables;
  cables.plug("A", {&r1, 0});
  cables.plug("B", {&r2, 3000});
  const auto w = Window(cables, {"A", "B"});
  QCheckBox* scan = nullptr;
  for (QCheckBox* box : w->findChildren<QCheckBox*>())
    if (box->text() == QStringLiteral("扫码")) scan = box;
  QLineEdit* labelEdit = nullptr;
  for (QLineEdit* edit : w->findChildren<QLineEdit*>())
    if (edit->accessibleName() == QStringLiteral("标签")) labelEdit = edit;
  ASSERT_NE(labelEdit, nullptr);
  ASSERT_NE(scan, nullptr);
  EXPECT_FALSE(scan->isChecked()) << "labels are asked for unless the dealer ticks 扫码";
  EXPECT_TRUE(ButtonOf(*w, "导出清单…")->isEnabled()) << "a plan is chosen and the record is kept";
  scan->setChecked(true);
  ButtonOf(*w, "开始")->click();
  ASSERT_TRUE(w->running());
  EXPECT_FALSE(scan->isEnabled()) << "labels cannot be turned off under a running order";
  EXPECT_EQ(w->focusWidget(), labelEdit) << "a scanner types into the field that has the focus";

  // Both radios wait; the one found first is told the next label is its.
  const auto waiting = [&](int port) { return Tile(*w, port).startsWith(QStringLiteral("等待扫码")); };
  ASSERT_TRUE(WaitUntil([&] { return waiting(0) && waiting(1); }, 60000)) << Tile(*w, 0).toStdString();
  const QString next = QStringLiteral("下一个扫到的标签给这台对讲机");
  ASSERT_NE(Tile(*w, 0).endsWith(next), Tile(*w, 1).endsWith(next)) << Tile(*w, 0).toStdString();
  sim::Radio* first = Tile(*w, 0).endsWith(next) ? &r1 : &r2;
  sim::Radio* second = first == &r1 ? &r2 : &r1;
  for (const char* label : {"  IMEI-111\t", "IMEI-222"}) {
    QTest::keyClicks(labelEdit, QString::fromLatin1(label));
    QTest::keyClick(labelEdit, Qt::Key_Return);
    EXPECT_EQ(labelEdit->text(), QString()) << "the field is not ready for the next scan";
  }
  ASSERT_TRUE(WaitUntil([&] { return Tile(*w, 0).startsWith(QStringLiteral("成功")) &&
                                     Tile(*w, 1).startsWith(QStringLiteral("成功")); }, 60000))
      << Tile(*w, 0).toStdString() << " / " << Tile(*w, 1).toStdString();
  const QMap<QString, QString> labelOfAccount{{AccountOf(*first), "IMEI-111"}, {AccountOf(*second), "IMEI-222"}};
  for (const record::Entry& e : temp.entries()) {
    if (e.kind == record::Kind::Write) {
      EXPECT_EQ(e.label, labelOfAccount.value(e.account)) << e.account.toStdString();
    }
  }

  // The customer's list, beside the plan; written while the order runs, and again once it stopped.
  QString suggested;
  // A workbook is suggested where this build makes one; the dealer chooses CSV.
  const QString expectedPath = QFileInfo(plan).dir().filePath(QStringLiteral("order-清单.csv"));
  w->setExportFileChooser([&](const QString& name) {
    suggested = name;
    return expectedPath;
  });
  const QString suggestedPath = QFileInfo(plan).dir().filePath(
      record::WorkbooksWritten() ? QStringLiteral("order-清单.xlsx") : QStringLiteral("order-清单.csv"));
  for (const bool running : {true, false}) {
    if (!running) {
      ButtonOf(*w, "停止")->click();
      ASSERT_TRUE(WaitUntil([&] { return !w->running(); }, 60000));
      QFile::remove(expectedPath);
    }
    sink.texts.clear();
    ButtonOf(*w, "导出清单…")->click();
    EXPECT_EQ(suggested, suggestedPath) << running;
    EXPECT_EQ(sink.texts, QStringList{QStringLiteral("已导出 2 台对讲机的清单到 %1")
                                          .arg(QDir::toNativeSeparators(expectedPath))}) << running;
    QFile f(expectedPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << running;
#ifndef Q_OS_WIN  // Windows keeps a file's readers in its ACL, which the mode bits do not show
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions())
        << "the list of accounts is readable by others";
#endif
    const QList<programming::CsvRecord> lines = programming::ParseCsv(programming::DecodeCsvText(f.readAll()));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].fields, (QStringList{"行号", "标签", "账号", "IP地址", "串口", "编程站", "时间", "结果", "密码"}));
    for (const programming::CsvRecord& record : lines.mid(1)) {
      const QStringList& cells = record.fields;
      const std::string line = cells.join(',').toStdString();
      ASSERT_EQ(cells.size(), 9) << line;
      const QString account = cells[2];
      EXPECT_EQ(cells[0], QString::number(account.toInt() - 1000)) << line;
      EXPECT_EQ(cells[1], labelOfAccount.value(account)) << line;
      EXPECT_EQ(cells[3], QStringLiteral("10.1.2.3")) << line;
      EXPECT_EQ(cells[5], QStringLiteral("工位1")) << line;
      EXPECT_EQ(cells[7], QStringLiteral("已校验")) << line;
      EXPECT_EQ(cells[8], QString()) << "a password went into the customer's list: " << line;
    }
  }
  EXPECT_FALSE(labelEdit->isEnabled());
}

// A label the record shows on a radio with another account stops that radio
// before anything is written: its tile says why, and its row stays in the order.
TEST_F(StationWindowTest, ALabelTheRecordShowsWithAnotherAccountIsRefusedOnItsTile) {
  record::Entry seeded;
  seeded.time = QDateTime::currentDateTimeUtc().addSecs(-3600);
  seeded.station = QStringLiteral("柜台2");
  seeded.port = QStringLiteral("/dev/ttyUSB9");
  seeded.page = QStringLiteral("main");
  seeded.kind = record::Kind::Write;
  seeded.outcome = record::Outcome::Verified;
  seeded.account = QStringLiteral("9999");
  seeded.values = {{QStringLiteral("account"), QStringLiteral("9999")}};
  seeded.label = QStringLiteral("IMEI-9");
  temp.add(seeded);

  sim::Radio r1;
  Cables cables;
  cables.plug("A", {&r1, 0});
  const auto w = Window(cables, {"A"});
  for (QCheckBox* box : w->findChildren<QCheckBox*>())
    if (box->text() == QStringLiteral("扫码")) box->setChecked(true);
  ButtonOf(*w, "开始")->click();
  ASSERT_TRUE(WaitUntil([&] { return Tile(*w, 0).startsWith(QStringLiteral("等待扫码")); }, 60000));
  auto* labelEdit = qobject_cast<QLineEdit*>(w->focusWidget());
  ASSERT_NE(labelEdit, nullptr);
  QTest::keyClicks(labelEdit, QStringLiteral("IMEI-9"));
  QTest::keyClick(labelEdit, Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return Tile(*w, 0).startsWith(QStringLiteral("失败")); }, 60000))
      << Tile(*w, 0).toStdString();
  EXPECT_TRUE(Tile(*w, 0).contains(QStringLiteral("标签 IMEI-9 的对讲机在编程记录中已有账号 9999")))
      << Tile(*w, 0).toStdString();
  ButtonOf(*w, "停止")->click();
  ASSERT_TRUE(WaitUntil([&] { return !w->running(); }, 60000));
  EXPECT_EQ(cables.settingsFrames(&r1), 0) << "the radio was written under another account's label";
  EXPECT_EQ(AccountOf(r1), AccountOf(sim::Radio())) << "the radio's account changed";
  EXPECT_TRUE(w->countsText().contains(QStringLiteral("完成 0，剩余 3"))) << w->countsText().toStdString();
}

// The window has none of the command line's options: its refusals name only
// what the dealer can do there.
TEST_F(StationWindowTest, RefusalsForTheRecordSpeakTheWindowsWordsNotTheCommandLines) {
  {
    // A record that cannot be opened: nothing starts.
    Cables cables;
    sim::Radio r1;
    cables.plug("A", {&r1, 0});
    const QString blocker = File("not-a-folder", "x");
    StationWindow w(
        [&](const station::OrderRequest& request, QString* error) {
          cli::RecordPlace place;
          place.sources.defaultPath = blocker + QStringLiteral("/history.sqlite");
          return cli::PrepareOrder(request, place, cables.factory(), error);
        },
        &sink);
    w.setPorts([] { return QList<StationPort>{{QStringLiteral("A"), QString()}}; });
    w.setDealerPassword([] { return sim::Radio().dealerPassword(); });
    w.setPlan(plan, profile);
    w.show();
    ButtonOf(w, "开始")->click();
    ASSERT_FALSE(sink.texts.isEmpty());
    EXPECT_TRUE(sink.texts.last().contains(QStringLiteral("编程记录不可用"))) << sink.texts.last().toStdString();
    EXPECT_TRUE(sink.texts.last().contains(QStringLiteral("请修复编程记录后再开始"))) << sink.texts.last().toStdString();
    EXPECT_FALSE(sink.texts.last().contains(QStringLiteral("--"))) << sink.texts.last().toStdString();
    EXPECT_FALSE(w.running());
    EXPECT_EQ(cables.settingsFrames(&r1), 0);
  }
  {
    // An account another station's radio was proved to hold: that row is refused on its tile.
    {
      auto opened = record::OpenStore(record::SqliteLocation(temp.path));
      ASSERT_TRUE(std::holds_alternative<std::unique_ptr<record::Store>>(opened));
      record::Store& store = *std::get<std::unique_ptr<record::Store>>(opened);
      record::Claim claim;
      claim.account = QStringLiteral("1001");
      claim.station = QStringLiteral("柜台2");
      claim.port = QStringLiteral("/dev/ttyUSB9");
      claim.time = QDateTime::currentDateTimeUtc().addSecs(-3600);
      claim.token = QStringLiteral("t-柜台2");
      const auto taken = store.claim(claim, record::ClaimMode::Free);
      ASSERT_TRUE(std::holds_alternative<record::ClaimAnswer>(taken));
      ASSERT_TRUE(std::get<record::ClaimAnswer>(taken).granted);
      ASSERT_TRUE(std::holds_alternative<bool>(store.confirm(claim.account, claim.token)));
    }
    sim::Radio r1;
    Cables cables;
    cables.plug("A", {&r1, 0});
    const auto w = Window(cables, {"A"});
    ButtonOf(*w, "开始")->click();
    ASSERT_TRUE(WaitUntil([&] { return Tile(*w, 0).startsWith(QStringLiteral("失败")); }, 60000))
        << Tile(*w, 0).toStdString();
    EXPECT_TRUE(Tile(*w, 0).contains(QStringLiteral("账号 1001 已写入另一台对讲机"))) << Tile(*w, 0).toStdString();
    EXPECT_FALSE(Tile(*w, 0).contains(QStringLiteral("--"))) << Tile(*w, 0).toStdString();
    ButtonOf(*w, "停止")->click();
    ASSERT_TRUE(WaitUntil([&] { return !w->running(); }, 60000));
    EXPECT_EQ(cables.settingsFrames(&r1), 0) << "the account went to a second radio";
  }
}

// Ctrl+B opens the window beside the main one, with the main window's ports
// and their adapters; pocwriter --batch PLAN opens it at start with the order.
TEST_F(MainWindowTest, CtrlBAndBatchAtStartOpenTheOrderWindow) {
  ports.identities = {{"COM3", "CH340 A50285BI"}};
  AppServices services = Services();
  services.timing = Timing::Quick;  // the setting link/timing
  const AppWindows windows = CreateWindows(services);
  form.reset();
  TForm1* main = windows.Form1.get();
  const QSize size = main->size();
  main->show();
  QApplication::setActiveWindow(main);
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  main->findChild<QLineEdit*>("t5")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::ControlModifier);

  auto* station = qobject_cast<StationWindow*>(main->stationWindow());
  ASSERT_NE(station, nullptr);
  EXPECT_TRUE(station->isVisible());
  EXPECT_FALSE(station->isModal());
  EXPECT_EQ(station->windowTitle(), QStringLiteral("批量编程"));
  EXPECT_EQ(main->findChild<QLineEdit*>("t5")->text(), "") << "Ctrl+B types nothing";
  EXPECT_EQ(main->size(), size);
  auto* list = station->findChild<QListWidget*>();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("COM3  （CH340 A50285BI）"));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("COM4"));
  EXPECT_TRUE(station->findChild<QCheckBox*>()->isChecked()) << "quick timing does not start as the setting says";
  station->close();

  const QString plan = dir.filePath("order.csv");
  const app::StartOptions options =
      app::ParseStartOptions({"pocwriter", "--batch", plan, "--profile", "p.json", "--extra-port", "/dev/pts/9"});
  EXPECT_EQ(options.extraPorts, QStringList{"/dev/pts/9"});
  EXPECT_EQ(app::OpenStartOrder(*main, options), station);
  EXPECT_TRUE(station->isVisible());
  EXPECT_EQ(station->findChild<QLineEdit*>()->text(), QDir::toNativeSeparators(plan));
  // With the order given, Space or Enter starts it.
  QApplication::setActiveWindow(station);
  ASSERT_TRUE(QTest::qWaitForWindowActive(station));
  auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->text(), QStringLiteral("开始"));
  EXPECT_EQ(app::OpenStartOrder(*main, app::ParseStartOptions({"pocwriter"})), nullptr);
}

}  // namespace
}  // namespace pw::test
