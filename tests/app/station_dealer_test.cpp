// The window "批量编程" as a dealer runs an order on simulated radios, with
// the record in a real SQLite file: closing mid-write, the window's own
// dealer password, held rows settled by 确认 and given up by 放弃, a port
// that does not exist, the order checked and shown before 开始, the labels
// waiting, the customer's list as a workbook, and tile texts that stay whole
// and apart at the smallest size and every screen scale, heard by a screen
// reader.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStyle>
#include <QTableWidget>
#include <QTextLayout>
#include <QThread>
#include <atomic>

#include "cli/programming_names.h"
#include "main_window_fixture.h"
#include "programming/files/sheet.h"
#include "programming/run/plan_order.h"
#include "record/export.h"
#include "station/order_record.h"
#include "support/plugged_cables.h"
#include "support/virtual_link.h"
#include "support/wait_until.h"
#include "windows/held_rows_panel.h"
#include "windows/record_fixture.h"
#include "windows/station_window.h"

namespace pw::test {
namespace {

using sim::AccountOf;
using sim::Cables;

// The port no adapter answers to: it cannot be opened.
const QString kMissingPort = QStringLiteral("COM9");

class StationDealer : public ::testing::Test {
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
    return path;
  }

  std::unique_ptr<StationWindow> Window(Cables& cables, const QStringList& ports) {
    auto links = cables.factory();
    const auto orders = [this, links](const station::OrderRequest& request, QString* error) {
      cli::RecordPlace place;
      place.sources.defaultPath = temp.path;
      place.station = QStringLiteral("工位1");
      place.osUser = QStringLiteral("dealer");
      const auto withMissing = [links](const QString& port) {
        std::unique_ptr<Link> link = links(port);
        if (port == kMissingPort)
          static_cast<sim::VirtualLink*>(link.get())->setOpenError(QStringLiteral("没有这个设备"), OpenFailure::Missing);
        return link;
      };
      return cli::PrepareOrder(request, place, withMissing, error);
    };
    auto w = std::make_unique<StationWindow>(orders, &sink);
    w->setPorts([ports] {
      QList<StationPort> offered;
      for (const QString& p : ports) offered.append({p, QString()});
      return offered;
    });
    w->setDealerPassword([] { return sim::Radio().dealerPassword(); });
    w->setPlan(plan, profile);
    w->show();
    return w;
  }

  template <typename T>
  static T* Named(StationWindow& w, const QString& accessible) {
    for (T* child : w.findChildren<T*>())
      if (child->accessibleName() == accessible) return child;
    ADD_FAILURE() << accessible.toStdString();
    return nullptr;
  }
  static QPushButton* ButtonOf(QWidget& w, const QString& text) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
      if (b->text() == text) return b;
    ADD_FAILURE() << text.toStdString();
    return nullptr;
  }
  static QString Tile(StationWindow& w, int port) {
    const station::Tile t = w.board()->tiles().value(port);
    return t.state + QLatin1Char(' ') + t.detail;
  }
  static QStringList HeldRows(StationWindow& w) {
    QStringList rows;
    for (const record::RowClaim& r : w.heldRows()->rows()) rows.append(QString::number(r.row));
    return rows;
  }
  // What the held rows' table shows in row `i`, cell by cell.
  static QStringList Cells(StationWindow& w, int i) {
    auto* table = w.heldRows()->findChild<QTableWidget*>();
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c) cells.append(table->item(i, c) ? table->item(i, c)->text() : QString());
    return cells;
  }
  void MidOrderAtTheSmallestSize(const char* where);
  void Stop(StationWindow& w) {
    ButtonOf(w, "停止")->click();
    ASSERT_TRUE(WaitUntil([&] { return !w.running(); }, 60000)) << "the stop never ended the ports";
  }

  TempRecord temp;
  RecordingSink sink;
  QString plan, profile;
};

// Closed while a radio is being written: the window stays, its buttons out
// of reach, until the write has ended; then it names the cables that may be
// unplugged, and goes.
TEST_F(StationDealer, ClosingMidWriteStaysUntilTheWriteEndsThenSaysWhichCablesMayBeUnplugged) {
  sim::Radio r1;
  Cables cables;
  cables.plug("A", {&r1, 0});
  std::atomic<bool> held{true};
  cables.onTurn = [&](const QString&, qint64, sim::Radio*) {
    while (held && cables.settingsFrames(&r1) > 0) QThread::msleep(1);
  };
  const auto w = Window(cables, {"A", "B"});
  w->setCloseQuestion([] { return true; });
  ButtonOf(*w, "开始")->click();
  ASSERT_TRUE(WaitUntil([&] { return Tile(*w, 0).startsWith(QStringLiteral("写入中")); }, 60000));
  w->close();
  EXPECT_TRUE(w->isVisible()) << "the window went before its write ended";
  for (const char* button : {"开始", "停止", "关闭", "导出清单…"})
    EXPECT_FALSE(ButtonOf(*w, button)->isEnabled()) << button;
  EXPECT_TRUE(Named<QLabel>(*w, "状态")->accessibleDescription().startsWith(QStringLiteral("正在写完……")))
      << Named<QLabel>(*w, "状态")->accessibleDescription().toStdString();
  w->close();  // asked again: nothing changes
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(sink.texts.isEmpty()) << "told to unplug before the write ended";
  held = false;
  ASSERT_TRUE(WaitUntil([&] { return !w->isVisible(); }, 60000)) << "the window stayed after the write";
  EXPECT_EQ(sink.texts, QStringList{QStringLiteral("每台对讲机都已写完，可以拔下：A、B")});
  EXPECT_EQ(AccountOf(r1), "1001");
  EXPECT_EQ(temp.entries().first().outcome, record::Outcome::Verified);
}

// The window's own 经销商密码 starts from the main window's; a wrong one typed
// there is the one the radios are tried with: nothing is written, the radio
// counts in 失败 and its tile says what to do.
TEST_F(StationDealer, AWrongDealerPasswordInTheWindowsOwnFieldFailsOnItsTileAndCounts) {
  sim::Radio r1;
  Cables cables;
  cables.plug("A", {&r1, 0});
  const auto w = Window(cables, {"A"});
  auto* dealer = Named<QLineEdit>(*w, "经销商密码");
  ASSERT_NE(dealer, nullptr);
  EXPECT_EQ(dealer->text(), QString::fromLatin1(sim::Radio().dealerPassword()));
  EXPECT_EQ(dealer->echoMode(), QLineEdit::Password);
  dealer->selectAll();
  QTest::keyClicks(dealer, "111111");
  w->hide();
  w->show();
  EXPECT_EQ(dealer->text(), "111111") << "the main window's password came back over the one typed";

  ButtonOf(*w, "开始")->click();
  ASSERT_TRUE(WaitUntil([&] { return w->board()->tiles().value(0).tone == station::Tile::Tone::Bad; }, 60000))
      << Tile(*w, 0).toStdString();
  Stop(*w);
  EXPECT_EQ(cables.settingsFrames(&r1), 0);
  const station::Tile tile = w->board()->tiles().value(0);
  EXPECT_TRUE((tile.detail + tile.hint).contains(QStringLiteral("经销商密码"))) << Tile(*w, 0).toStdString();
  EXPECT_TRUE(w->countsText().contains(QStringLiteral("失败 1"))) << w->countsText().toStdString();
}

// Two radios whose writes went out and were never acknowledged leave two
// rows held. 确认 on a cable whose radio holds another account writes
// nothing; on the cable of the row's own radio it writes the rest and
// verifies it. 放弃 asks first, then frees the row, the record keeping who.
TEST_F(StationDealer, HeldRowsAreSettledByConfirmAndGivenUpByRelease) {
  sim::Radio r1, r2, stranger;
  for (sim::Radio* r : {&r1, &r2}) r->faults().withholdWriteAck = true;
  Cables cables;
  cables.plug("A", {&r1, 0});
  cables.plug("B", {&r2, 0});
  cables.plug("C", {&stranger, 0});
  const auto w = Window(cables, {"A", "B", "C"});
  Named<QListWidget>(*w, "使用的串口")->item(2)->setCheckState(Qt::Unchecked);
  ButtonOf(*w, "开始")->click();
  ASSERT_TRUE(WaitUntil([&] { return w->countsText().contains(QStringLiteral("待确认 2")); }, 60000))
      << w->countsText().toStdString();
  Stop(*w);
  ASSERT_EQ(HeldRows(*w), (QStringList{"1", "2"}));
  if (const QByteArray shot = qgetenv("POCWRITER_TEST_SNAPSHOT"); !shot.isEmpty())
    w->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("-held.png"));
  const int rowOfA = AccountOf(r1) == "1001" ? 1 : 2;
  const int rowOfB = 3 - rowOfA;
  const QStringList cells = Cells(*w, rowOfA - 1);
  EXPECT_EQ(cells.mid(0, 4), (QStringList{QString::number(rowOfA), AccountOf(r1), QString(), "A"}));
  EXPECT_EQ(cells[4].size(), 19) << cells[4].toStdString();
  EXPECT_EQ(cells[5], QStringLiteral("其余可能已写入，没有校验"));

  HeldRowsPanel* panel = w->heldRows();
  auto* table = panel->findChild<QTableWidget*>();
  auto* port = panel->findChild<QComboBox*>();
  const auto confirm = [&](int row, const QString& on) {
    table->selectRow(int(HeldRows(*w).indexOf(QString::number(row))));
    port->setCurrentText(on);
    ButtonOf(*panel, "确认")->click();
    EXPECT_FALSE(ButtonOf(*panel, "确认")->isEnabled()) << "a second 确认 could start meanwhile";
    EXPECT_TRUE(WaitUntil([&] { return ButtonOf(*panel, "放弃…")->isEnabled() || panel->rows().isEmpty(); }, 60000));
    return panel->result();
  };

  // A radio that holds no row of the order: nothing is written to it.
  const QString notIt = confirm(rowOfA, "C");
  EXPECT_TRUE(notIt.contains(QStringLiteral("不是第%1行").arg(rowOfA))) << notIt.toStdString();
  EXPECT_EQ(cables.settingsFrames(&stranger), 0);
  EXPECT_EQ(HeldRows(*w).size(), 2);

  // The row's own radio, answering now: the rest is written and verified.
  r1.faults().withholdWriteAck = false;
  const QString settled = confirm(rowOfA, "A");
  EXPECT_TRUE(settled.contains(QStringLiteral("第%1行已").arg(rowOfA)) && settled.contains(QStringLiteral("校验")))
      << settled.toStdString();
  EXPECT_EQ(HeldRows(*w), QStringList{QString::number(rowOfB)});
  EXPECT_TRUE(w->countsText().contains(QStringLiteral("完成 1，剩余 1，失败 0，待确认 1")))
      << w->countsText().toStdString();

  // 放弃 says what it means before anything is given up.
  QStringList asked;
  bool answer = false;
  w->setReleaseQuestion([&](const QString& question) {
    asked.append(question);
    return answer;
  });
  table->selectRow(0);
  ButtonOf(*panel, "放弃…")->click();
  ASSERT_EQ(asked.size(), 1);
  for (const QString& said : {QStringLiteral("账号 %1").arg(AccountOf(r2)), QStringLiteral("交给下一台"),
                              QStringLiteral("同一个账号"), QStringLiteral("谁")})
    EXPECT_TRUE(asked[0].contains(said)) << said.toStdString() << " / " << asked[0].toStdString();
  EXPECT_EQ(HeldRows(*w).size(), 1) << "given up though the dealer said no";
  answer = true;
  ButtonOf(*panel, "放弃…")->click();
  EXPECT_TRUE(HeldRows(*w).isEmpty());
  EXPECT_TRUE(panel->result().contains(QStringLiteral("撤销第%1行").arg(rowOfB))) << panel->result().toStdString();
  EXPECT_TRUE(w->countsText().contains(QStringLiteral("完成 1，剩余 2，失败 0，待确认 0")))
      << w->countsText().toStdString();
  const record::Entry release = temp.entries().first();
  EXPECT_EQ(release.kind, record::Kind::Release);
  EXPECT_EQ(release.osUser, "dealer");
  EXPECT_EQ(release.orderRow, rowOfB);
  EXPECT_EQ(release.order, station::OrderId(plan));
  EXPECT_TRUE(release.time.isValid());
}

// Once its files are chosen, and before 开始, the order is checked: "将写入"
// shows what every page will write (passwords as stars) and the first rows,
// or why it cannot start, naming the page, the field and the file; a refused
// order sends nothing.
TEST_F(StationDealer, TheOrderIsCheckedWhenItsFilesAreChosenAndShowsWhatItWillWrite) {
  struct Case {
    const char* what;
    QByteArray profile;
    bool starts;
    QStringList shown;
    QStringList hidden;
  };
  const QByteArray head = R"({"format": "pocwriter-profile", "version": 2, "main": {"ip": "10.1.2.3", "switch": "on"}, )";
  const Case cases[] = {
      {"the APN name shared without its password", head + R"("apn": {"name": "cmnet"}})", false,
       {"不能开始", "APN设置", "缺少APN密码", "shared.json", "没有包括密码", "加一列 APN密码"},
       {"apn-password"}},
      {"the APN page whole", head + R"("apn": {"name": "cmnet", "password": "apnsecret"}})", true,
       {"APN设置：APN名称 cmnet，APN密码 ******", "第1行：账号 1001，密码 ******"},
       {"apnsecret", "p1", "不能开始"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    profile = File("shared.json", c.profile);
    sim::Radio r1;
    Cables cables;
    cables.plug("A", {&r1, 0});
    const auto w = Window(cables, {"A"});
    const QString shown = w->summaryText();
    EXPECT_EQ(Named<QPlainTextEdit>(*w, "将写入")->toPlainText(), shown);
    for (const QString& said : c.shown) EXPECT_TRUE(shown.contains(said)) << said.toStdString() << "\n" << shown.toStdString();
    for (const QString& kept : c.hidden) EXPECT_FALSE(shown.contains(kept)) << kept.toStdString() << "\n" << shown.toStdString();
    if (const QByteArray shot = qgetenv("POCWRITER_TEST_SNAPSHOT"); !shot.isEmpty())
      w->grab().save(QString::fromLocal8Bit(shot) + (c.starts ? QStringLiteral("-chosen.png") : QStringLiteral("-refused.png")));
    ButtonOf(*w, "开始")->click();
    EXPECT_EQ(w->running(), c.starts);
    if (c.starts) {
      Stop(*w);
    } else {
      EXPECT_EQ(cables.settingsFrames(&r1), 0);
      ASSERT_FALSE(sink.texts.isEmpty());
      EXPECT_TRUE(sink.texts.last().contains(QStringLiteral("APN密码"))) << sink.texts.last().toStdString();
    }
    sink.texts.clear();
  }
}

// Excel's GBK "路" (C2 B7) is also the UTF-8 "·": 将写入 names both readings
// and tells the dealer to choose 编码; nothing starts until then, and the
// radio gets the reading chosen.
TEST_F(StationDealer, APlanWhoseEncodingCannotBeToldAsksForTheChoiceAndIsWrittenAsChosen) {
  plan = File("order.csv", "account,password,boot1,boot2\r\n1001,p1,\xC2\xB7,x\r\n");
  sim::Radio r1;
  Cables cables;
  cables.plug("A", {&r1, 0});
  const auto w = Window(cables, {"A"});
  auto* encoding = Named<QComboBox>(*w, "编码");
  ASSERT_NE(encoding, nullptr);
  EXPECT_EQ(encoding->currentText(), QStringLiteral("自动"));
  for (const QString& said : {QStringLiteral("按 UTF-8 读是“·”"), QStringLiteral("按 GBK 读是“路”"),
                              QStringLiteral("在“编码”中选择 UTF-8 或 GBK")})
    EXPECT_TRUE(w->summaryText().contains(said)) << w->summaryText().toStdString();
  ButtonOf(*w, "开始")->click();
  EXPECT_FALSE(w->running());
  EXPECT_EQ(cables.settingsFrames(&r1), 0);

  struct Choice {
    const char* name;
    QString reading, other;
  };
  for (const Choice& c : {Choice{"UTF-8", QStringLiteral("·"), QStringLiteral("路")},
                          Choice{"GBK", QStringLiteral("路"), QStringLiteral("·")}}) {
    encoding->setCurrentText(QString::fromLatin1(c.name));
    const QString shown = w->summaryText();
    EXPECT_TRUE(shown.contains(QStringLiteral("开机信息1 ") + c.reading)) << c.name << "\n" << shown.toStdString();
    EXPECT_FALSE(shown.contains(c.other)) << c.name << "\n" << shown.toStdString();
  }
  ButtonOf(*w, "开始")->click();
  ASSERT_TRUE(WaitUntil([&] { return Tile(*w, 0).startsWith(QStringLiteral("成功")); }, 60000)) << Tile(*w, 0).toStdString();
  Stop(*w);
  bool written = false;
  for (const record::Entry& e : temp.entries())
    for (const QString& value : e.values) written = written || value == QStringLiteral("路");
  EXPECT_TRUE(written) << "the boot message did not go as 路";
}

// Labels scanned before their radio wait on screen, each with the radio it
// will go to; the same label scanned again is ignored, and the status says so.
TEST_F(StationDealer, LabelsScannedAheadAreShownWaitingAndADoubleScanIsIgnoredWithANote) {
  Cables cables;  // no radio on the cable yet
  const auto w = Window(cables, {"A"});
  for (QCheckBox* box : w->findChildren<QCheckBox*>())
    if (box->text() == QStringLiteral("扫码")) box->setChecked(true);
  auto* waiting = Named<QLabel>(*w, "待用标签");
  EXPECT_TRUE(waiting->isHidden()) << "labels shown with no order running";
  ButtonOf(*w, "开始")->click();
  ASSERT_TRUE(w->running());
  EXPECT_TRUE(waiting->isVisible());
  auto* labelEdit = Named<QLineEdit>(*w, "标签");
  auto* status = Named<QLabel>(*w, "状态");
  const auto scan = [&](const char* label) {
    QTest::keyClicks(labelEdit, QString::fromLatin1(label));
    QTest::keyClick(labelEdit, Qt::Key_Return);
  };
  struct Step {
    const char* label;
    QString waiting;
    bool noted;
  };
  const QString next = QStringLiteral("（给下一台接上的对讲机）");
  for (const Step& step : {Step{nullptr, QStringLiteral("待用标签：没有"), false},
                           Step{"IMEI-111", QStringLiteral("待用标签：IMEI-111") + next, false},
                           Step{"IMEI-111", QStringLiteral("待用标签：IMEI-111") + next, true},
                           Step{"IMEI-222", QStringLiteral("待用标签：IMEI-111") + next + QStringLiteral("、IMEI-222") + next, false}}) {
    if (step.label) scan(step.label);
    EXPECT_EQ(waiting->accessibleDescription(), step.waiting) << (step.label ? step.label : "");
    EXPECT_EQ(status->accessibleDescription().contains(QStringLiteral("标签 IMEI-111 扫了两次，第二次已忽略")), step.noted)
        << status->accessibleDescription().toStdString();
  }
  Stop(*w);
  EXPECT_TRUE(waiting->isHidden());
}

// 导出清单… offers a workbook: the list written as .xlsx, labels and accounts
// as text, in Chinese.
TEST_F(StationDealer, TheCustomersListIsExportedAsAWorkbook) {
  if (!record::WorkbooksWritten()) GTEST_SKIP() << "this build writes no workbooks";
  sim::Radio r1;
  Cables cables;
  cables.plug("A", {&r1, 0});
  const auto w = Window(cables, {"A"});
  ButtonOf(*w, "开始")->click();
  ASSERT_TRUE(WaitUntil([&] { return Tile(*w, 0).startsWith(QStringLiteral("成功")); }, 60000)) << Tile(*w, 0).toStdString();
  Stop(*w);
  QString suggested;
  const QString path = temp.dir.filePath(QStringLiteral("客户清单.xlsx"));
  w->setExportFileChooser([&](const QString& name) {
    suggested = name;
    return path;
  });
  ButtonOf(*w, "导出清单…")->click();
  EXPECT_EQ(suggested, QFileInfo(plan).dir().filePath(QStringLiteral("order-清单.xlsx")));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << sink.texts.join('\n').toStdString();
  const QByteArray bytes = f.readAll();
  ASSERT_TRUE(programming::IsWorkbook(bytes));
  auto sheet = programming::ReadSheet(bytes);
  ASSERT_TRUE(std::holds_alternative<QList<programming::SheetRow>>(sheet)) << std::get<QString>(sheet).toStdString();
  const QList<programming::SheetRow> rows = std::get<QList<programming::SheetRow>>(sheet);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].cells.mid(0, 3), (QStringList{"行号", "标签", "账号"}));
  EXPECT_EQ(rows[1].cells.value(2), AccountOf(r1));
  EXPECT_TRUE(rows[1].cells.contains(QStringLiteral("已校验"))) << rows[1].cells.join(',').toStdString();
}

// Every text on a tile, shown whole in its label: on one line within it,
// or wrapped within it at a space or after punctuation only; and where each
// label draws its text, inside the tile and clear of the others' (a label
// squeezed under its text's height draws it over the next one).
void ExpectTileTextsWhole(StationWindow& w, const char* where) {
  const auto inWord = [](QChar c) { return c.isLetterOrNumber(); };
  int labels = 0;
  for (QWidget* tile : w.findChildren<QWidget*>(QStringLiteral("tile"))) {
    QList<std::pair<QRectF, QString>> drawn;
    const auto drawnAt = [&](QLabel* label, QSizeF size) {
      const QRect room = label->contentsRect();
      const QRect aligned = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                                QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))), room);
      drawn.append({QRectF(aligned.translated(label->mapTo(tile, QPoint(0, 0)))), label->accessibleDescription()});
    };
    for (QLabel* label : tile->findChildren<QLabel*>()) {
      const QString text = label->text();
      if (text.isEmpty()) continue;
      ++labels;
      const QRect room = label->contentsRect();
      const QFontMetrics fm(label->font());
      const QString plain = label->accessibleDescription();
      EXPECT_EQ(QString(text).remove(QChar(0x2060)), plain) << where << ": a screen reader hears other words";
      if (!label->wordWrap()) {
        EXPECT_LE(fm.horizontalAdvance(text), room.width()) << where << ": " << plain.toStdString();
        // The characters' own face, a fallback's, sets the line's height.
        QTextLayout line(text, label->font());
        line.beginLayout();
        QTextLine only = line.createLine();
        only.setLineWidth(1e6);
        line.endLayout();
        EXPECT_LE(std::max<qreal>(fm.height(), only.height()), room.height() + 0.5) << where << ": " << plain.toStdString();
        drawnAt(label, QSizeF(fm.horizontalAdvance(text), std::max<qreal>(fm.height(), only.height())));
        continue;
      }
      QTextLayout layout(text, label->font());
      layout.beginLayout();
      qreal height = 0, width = 0;
      QList<int> breaks;
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        height += line.height();
        width = std::max(width, line.naturalTextWidth());
        EXPECT_LE(line.naturalTextWidth(), room.width() + 0.5) << where << ": " << plain.toStdString();
        if (line.textStart() > 0) breaks.append(line.textStart());
      }
      layout.endLayout();
      EXPECT_LE(height, room.height() + 1) << where << ": cut: " << plain.toStdString();
      drawnAt(label, QSizeF(width, height));
      for (int at : breaks) {
        int before = at - 1;
        while (before > 0 && text[before] == QChar(0x2060)) --before;
        EXPECT_FALSE(inWord(text[before]) && inWord(text[at]))
            << where << ": broken mid-word at " << at << ": " << plain.toStdString();
      }
    }
    for (int i = 0; i < drawn.size(); ++i) {
      EXPECT_TRUE(QRectF(tile->contentsRect()).contains(drawn[i].first))
          << where << ": drawn past its tile: " << drawn[i].second.toStdString();
      for (int j = i + 1; j < drawn.size(); ++j)
        EXPECT_FALSE(drawn[i].first.intersects(drawn[j].first))
            << where << ": \"" << drawn[i].second.toStdString() << "\" drawn over \"" << drawn[j].second.toStdString()
            << "\"";
    }
  }
  EXPECT_GT(labels, 0) << where;
}

// A mid-order at the smallest size the window allows: a radio written, one
// whose dealer password is refused, a port that does not exist, an empty
// cable. Each tile's texts are whole, and what they say, the counts and the
// rate reach a screen reader.
void StationDealer::MidOrderAtTheSmallestSize(const char* where) {
  auto& t = *this;
  sim::Radio good, locked;
  locked.setDealerPassword("999999");
  Cables cables;
  cables.plug("A", {&good, 0});
  cables.plug("B", {&locked, 0});
  const auto w = t.Window(cables, {"A", "B", kMissingPort, "D"});
  w->resize(w->minimumSize());
  t.ButtonOf(*w, "开始")->click();
  ASSERT_TRUE(WaitUntil(
      [&] {
        return t.Tile(*w, 0).startsWith(QStringLiteral("成功")) &&
               w->board()->tiles().value(1).tone == station::Tile::Tone::Bad &&
               w->board()->tiles().value(2).state == QStringLiteral("没有这个串口");
      },
      60000))
      << t.Tile(*w, 0).toStdString() << " / " << t.Tile(*w, 1).toStdString() << " / " << t.Tile(*w, 2).toStdString();
  QApplication::processEvents();
  ExpectTileTextsWhole(*w, where);
  EXPECT_TRUE(t.Tile(*w, 3).startsWith(QStringLiteral("等待对讲机"))) << "the order stopped for a missing port";
  for (const char* name : {"订单进度", "每小时台数", "状态"}) {
    auto* label = t.Named<QLabel>(*w, QString::fromUtf8(name));
    EXPECT_EQ(label->accessibleDescription(), QString(label->text()).remove(QChar(0x2060))) << name;
    EXPECT_FALSE(label->accessibleDescription().isEmpty()) << name;
  }
  EXPECT_TRUE(t.Named<QLabel>(*w, "订单进度")->accessibleDescription().contains(QStringLiteral("完成 1")));
  // The picture for the note, where one is asked for.
  if (const QByteArray shot = qgetenv("POCWRITER_TEST_SNAPSHOT"); !shot.isEmpty())
    w->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("-%1.png").arg(where));
  t.Stop(*w);
}

TEST_F(StationDealer, MidOrderTileTextsAreWholeAndHeardAtTheSmallestSize) { MidOrderAtTheSmallestSize("1x"); }

// The same at 150 % and 200 %: each scale in a program of its own, since Qt
// takes the scale as it starts.
TEST_F(StationDealer, MidOrderTileTextsAreWholeAtEveryScale) {
  if (!qEnvironmentVariableIsEmpty("POCWRITER_TEST_SCALE")) {
    MidOrderAtTheSmallestSize(qgetenv("POCWRITER_TEST_SCALE").constData());
    return;
  }
  for (const char* scale : {"1.5", "2"}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    env.insert(QStringLiteral("POCWRITER_TEST_SCALE"), QString::fromLatin1(scale));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=StationDealer.MidOrderTileTextsAreWholeAtEveryScale")});
    ASSERT_TRUE(child.waitForFinished(110000)) << scale;
    EXPECT_EQ(child.exitCode(), 0) << scale << "\n" << child.readAll().toStdString();
  }
}

}  // namespace
}  // namespace pw::test
