#include "windows/station_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QSignalBlocker>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "record/export.h"
#include "ui_station.h"
#include "windows/csv_save_dialog.h"
#include "windows/enter_key.h"
#include "windows/fonts.h"
#include "windows/held_rows_panel.h"
#include "windows/placement.h"

namespace pw {
namespace {

// Background and text of a tile's state: readable from across the bench.
struct Colours {
  // Both fields point at string literals, which live as long as the program, so a Colours can be
  // returned and copied freely.
  const char* background;
  const char* text;
};

// Maps each tone to a fixed pair, a pale background with a dark text of the same hue. The switch
// has no default, so a compiler that checks enum switches can point out a tone added later without
// colours.
Colours ColoursOf(station::Tile::Tone tone) {
  using T = station::Tile::Tone;
  switch (tone) {
    case T::Idle: return {"#e8e8e8", "#505050"};
    case T::Waiting: return {"#dce9f7", "#1c4f86"};
    case T::Busy: return {"#fff1c2", "#7a5200"};
    case T::Good: return {"#d5f2d5", "#16621c"};
    case T::Warning: return {"#ffe0b8", "#8a4500"};
    case T::Bad: return {"#f9d3d0", "#9c1a12"};
  }
  // Reached by a value that is none of the tones above; such a tile gets the idle colours.
  return {"#e8e8e8", "#505050"};
}

// Line breaks only where a reader would make them: at spaces and after
// punctuation, never inside a run of letters, digits or characters ("失败"
// is not split over two lines). A word joiner, which draws nothing, sits
// between each two such characters.
QString WholeWords(const QString& text) {
  const auto inWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.'); };
  QString out;
  out.reserve(text.size() * 2);
  for (int i = 0; i < text.size(); ++i) {
    if (i > 0 && inWord(text[i - 1]) && inWord(text[i]) && !text[i].isLowSurrogate()) out += QChar(0x2060);
    out += text[i];
  }
  return out;
}

// The height of a line of Chinese in `font`: the characters come from a
// fallback face whose lines are taller than the font's own metrics say.
int LineHeight(const QFont& font) {
  QTextLayout layout(QStringLiteral("等待对讲机失败成功Ag"), font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6);
  layout.endLayout();
  return std::max(QFontMetrics(font).height(), int(std::ceil(line.height())));
}

// The label's text, and what a screen reader says of it.
void Say(QLabel* label, const QString& text) {
  label->setText(label->wordWrap() ? WholeWords(text) : text);
  label->setAccessibleDescription(text);
}

}  // namespace

StationWindow::StationWindow(station::OrderSource orders, MessageSink* messages, QWidget* parent)
    : QDialog(parent),
      orders_(std::move(orders)),
      messages_(messages),
      now_([] { return QDateTime::currentMSecsSinceEpoch(); }),
      ui_(std::make_unique<Ui::StationWindow>()) {
  // The font first: the form's widgets are measured as it lays them out.
  setFont(SongFont(14));
  ui_->setupUi(this);
  // A window of its own beside the main one, which stays usable meanwhile.
  setWindowFlag(Qt::Window);
  setModal(false);

  // The scrolled page is kept tall enough for its rows (keepRowsWhole).
  ui_->content->installEventFilter(this);
  // Never smaller than what it shows: tiles are not squeezed over the results.
  ui_->pageLayout->setSizeConstraint(QLayout::SetMinimumSize);

  // A CSV file whose bytes read as both UTF-8 and GBK says nothing of which
  // one Excel wrote: the dealer says it here. The form's choices 自动, UTF-8
  // and GBK, each with the encoding it names, which a form's item cannot
  // carry. (They are untranslated in the form so that they are there when the
  // scroll area first measures the page: a combo box keeps the first minimum
  // width it measures.)
  ui_->encoding->setItemData(1, QStringLiteral("utf-8"));
  ui_->encoding->setItemData(2, QStringLiteral("gbk"));
  // A few rows show; more scroll, so the tiles keep the room.
  ui_->portList->setMaximumHeight(6 * QFontMetrics(font()).lineSpacing() + 8);
  ui_->labelEdit->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(QLatin1Char('0')) * 20);

  const QFont big = SongFont(18);
  for (QPushButton* b : {ui_->startButton, ui_->stopButton}) {
    b->setFont(big);
    b->setMinimumWidth(QFontMetrics(big).horizontalAdvance(QStringLiteral("开始")) * 3);
  }
  ui_->rate->setFont(SongFont(16));
  // Said now, in its font: a label without text measured by the scroll area
  // as the form was built would keep the measure of its former font.
  Say(ui_->rate, station::RadioRate::Text(std::nullopt));
  // Shown while the order running scans labels.
  ui_->labelsWaiting->hide();

  // The last results, what the order will write and the held rows share one
  // place: the window then fits a 1080-line screen at 150 %.
  ui_->summary->setFont(SongFont(12));
  ui_->lastResults->setMinimumHeight(3 * QFontMetrics(font()).lineSpacing() + 8);
  ui_->lastResults->setMaximumHeight(station::StationBoard::kLastResults * QFontMetrics(font()).lineSpacing() + 8);
  ui_->summary->setMinimumHeight(ui_->lastResults->minimumHeight());
  // The held rows' panel sizes its table by the font it is made with, and a
  // form makes a tab's page before the page has the window's font: the panel
  // is made here, in the place the form keeps for it.
  const int heldAt = ui_->pages->indexOf(ui_->heldPlace);
  held_ = new HeldRowsPanel(ui_->pages);
  held_->setFlat(true);
  ui_->pages->insertTab(heldAt, held_, ui_->pages->tabText(heldAt));
  delete ui_->heldPlace;
  ui_->heldPlace = nullptr;
  setTabOrder(ui_->summary, held_);
  // The tabs take what height is left, and ask for no more than their
  // minimum: a list's wish for 192 pixels would otherwise be taken from the
  // tiles at the window's smallest size.
  ui_->pages->setMinimumHeight(ui_->pages->minimumSizeHint().height());
  ui_->pages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);

  const auto choose = [this](QLineEdit* edit, const QString& caption, const QString& filter) {
    // At the file named, else where the last one was chosen.
    const QString named = edit->text().trimmed();
    const QString chosen =
        chooseFile_ ? chooseFile_(caption, filter)
                    : QFileDialog::getOpenFileName(this, caption, named.isEmpty() ? folder_.start() : named, filter);
    if (chosen.isEmpty()) return;
    folder_.chosen(chosen);
    edit->setText(QDir::toNativeSeparators(chosen));
    showCounts();
  };
  connect(ui_->planButton, &QPushButton::clicked, this, [this, choose] {
    choose(ui_->planEdit, QStringLiteral("选择计划文件"), PlanFileFilter());
  });
  connect(ui_->profileButton, &QPushButton::clicked, this, [this, choose] {
    choose(ui_->profileEdit, QStringLiteral("选择配置文件"), QStringLiteral("配置文件 (*.json);;所有文件 (*)"));
  });
  connect(ui_->planEdit, &QLineEdit::editingFinished, this, &StationWindow::showCounts);
  connect(ui_->profileEdit, &QLineEdit::editingFinished, this, &StationWindow::showCounts);
  connect(ui_->encoding, &QComboBox::currentIndexChanged, this, &StationWindow::showCounts);
  connect(ui_->portList, &QListWidget::itemChanged, this, &StationWindow::portsChosen);
  connect(ui_->startButton, &QPushButton::clicked, this, &StationWindow::start);
  connect(ui_->stopButton, &QPushButton::clicked, this, &StationWindow::stop);
  connect(ui_->exportButton, &QPushButton::clicked, this, &StationWindow::exportList);
  connect(ui_->labelEdit, &QLineEdit::returnPressed, this, &StationWindow::labelEntered);
  connect(ui_->closeButton, &QPushButton::clicked, this, &QDialog::close);
  connect(ui_->dealerEdit, &QLineEdit::textEdited, this, [this] { dealerEdited_ = true; });
  connect(ui_->dealerEdit, &QLineEdit::editingFinished, this, &StationWindow::showCounts);
  connect(held_, &HeldRowsPanel::confirmRequested, this, &StationWindow::confirmRow);
  connect(held_, &HeldRowsPanel::releaseRequested, this, &StationWindow::releaseRow);

  setRunning(false);
  PressButtonsOnEnter(this);
}

StationWindow::~StationWindow() {
  // A 确认 under way reads with the order's hands: it ends first.
  if (checking_) {
    checking_->wait();
    delete checking_;
  }
  // Stops and waits for the ports before the order they work on goes.
  station_.reset();
  labels_.reset();
}

void StationWindow::setDefaultTiming(Timing timing) { ui_->quick->setChecked(timing == Timing::Quick); }

void StationWindow::setPlan(const QString& plan, const QString& profile) {
  ui_->planEdit->setText(QDir::toNativeSeparators(plan));
  ui_->profileEdit->setText(profile.isEmpty() ? QString() : QDir::toNativeSeparators(profile));
  if (isVisible()) showCounts();
  // The order is there: Space or Enter starts it.
  if (!running()) ui_->startButton->setFocus();
}

QStringList StationWindow::chosenPorts() const {
  QStringList chosen;
  for (int i = 0; i < ui_->portList->count(); ++i)
    if (ui_->portList->item(i)->checkState() == Qt::Checked) chosen.append(ui_->portList->item(i)->data(Qt::UserRole).toString());
  return chosen;
}

void StationWindow::fillPorts() {
  const QList<StationPort> ports = ports_ ? ports_() : QList<StationPort>();
  // Ports unticked by the dealer stay unticked while they are listed.
  QStringList unticked;
  for (int i = 0; i < ui_->portList->count(); ++i)
    if (ui_->portList->item(i)->checkState() != Qt::Checked) unticked.append(ui_->portList->item(i)->data(Qt::UserRole).toString());
  const QSignalBlocker quiet(ui_->portList);
  ui_->portList->clear();
  for (const StationPort& port : ports) {
    auto* item = new QListWidgetItem(port.identity.isEmpty() ? port.name
                                                             : QStringLiteral("%1  （%2）").arg(port.name, port.identity),
                                     ui_->portList);
    item->setData(Qt::UserRole, port.name);
    item->setToolTip(port.identity);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(unticked.contains(port.name) ? Qt::Unchecked : Qt::Checked);
  }
  portsChosen();
}

// The comparison covers the order of the names as well as the names, because tiles and ports are
// matched by position. During a run the tiles belong to the station's ports and are left alone.
void StationWindow::portsChosen() {
  if (running()) return;
  // The last run's tiles stay shown while they are the ports chosen.
  if (board_ && board_->ports() != chosenPorts()) board_.reset();
  makeTiles(int(chosenPorts().size()));
}

void StationWindow::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) {
    if (!running()) {
      if (!dealerEdited_ && dealerPassword_) ui_->dealerEdit->setText(dealerPassword_());
      fillPorts();
      showCounts();
    }
    // Laid out rather than drawn to a size: at any screen scale it is kept
    // inside the screen by being made smaller, as far as its layout lets it,
    // and moved the least.
    if (QScreen* screen = this->screen()) {
      const QRect area = screen->availableGeometry();
      if (!area.isEmpty()) {
        resize(size().expandedTo(wholeSize()).boundedTo(area.size()));
        move(MoveInside(QRect(pos(), frameGeometry().size().expandedTo(size())), area));
      }
    }
  }
  QDialog::showEvent(event);
}

QString StationWindow::countsText() const { return ui_->counts->accessibleDescription(); }

QString StationWindow::summaryText() const { return ui_->summary->toPlainText(); }

void StationWindow::showCounts() {
  const QString plan = ui_->planEdit->text().trimmed();
  std::unique_ptr<station::PreparedOrder> looked;
  station::PreparedOrder* prepared = prepared_.get();
  if (!running()) {
    ui_->exportButton->setEnabled(false);
    // What the last order's stop said is not of the order chosen now.
    const QString files = QStringList{plan, ui_->profileEdit->text().trimmed(), ui_->encoding->currentData().toString()}.join(
        QLatin1Char('\n'));
    if (files != shownFiles_) {
      shownFiles_ = files;
      Say(ui_->status, QString());
    }
    // A 确认 reads with the order shown meanwhile: it stays until done.
    if (!checking_) {
      heldOrder_.reset();
      prepared_.reset();
      refreshHeld();
    }
    if (plan.isEmpty()) {
      Say(ui_->counts, QStringLiteral("请选择计划文件"));
      ui_->summary->clear();
      return;
    }
    // What the record says of the order before it starts; on every port
    // listed, any of which 确认 may read a radio on.
    QString error;
    looked = orders_ ? orders_(request(listedPorts()), &error) : nullptr;
    if (!looked) {
      // Checked as 开始 checks it: what is wrong, before any radio is touched.
      Say(ui_->counts, QStringLiteral("%1：不能开始，原因见“将写入”").arg(QFileInfo(plan).fileName()));
      ui_->summary->setPlainText(QStringLiteral("不能开始，没有发送任何数据：\n%1").arg(error));
      ui_->pages->setCurrentWidget(ui_->summary);
      return;
    }
    prepared = looked.get();
    ui_->summary->setPlainText(looked->summaryText());
    ui_->pages->setCurrentWidget(ui_->summary);
    if (!checking_) {
      heldOrder_ = std::move(looked);
      refreshHeld();
    }
  }
  // The list comes from the record: there is none to export without it.
  ui_->exportButton->setEnabled(prepared->keepsRecord());
  const station::OrderCounts c = prepared->order().counts();
  Say(ui_->counts, QStringLiteral("%1：共 %2 行，%3").arg(QFileInfo(plan).fileName()).arg(c.rows).arg(station::CountsText(c)));
}

void StationWindow::makeTiles(int count) {
  for (const TileWidgets& t : tiles_) delete t.frame;
  tiles_.clear();
  // Two columns up to four ports, then three, then four.
  const int columns = count <= 4 ? 2 : count <= 9 ? 3 : 4;
  for (int i = 0; i < count; ++i) {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("tile"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(2);
    TileWidgets t{frame, new QLabel(frame), new QLabel(frame), new QLabel(frame), new QLabel(frame)};
    t.port->setFont(SongFont(14));
    t.state->setFont(SongFont(count > 9 ? 22 : 30));
    t.state->setAlignment(Qt::AlignCenter);
    t.detail->setWordWrap(true);
    t.detail->setFont(SongFont(15));
    t.hint->setAlignment(Qt::AlignCenter);
    for (QLabel* l : {t.port, t.state, t.detail, t.hint}) layout->addWidget(l);
    layout->addStretch(1);
    // Each caption's whole height, however small the window: a tile is never
    // squeezed into cutting its words in half.
    for (QLabel* l : {t.port, t.state, t.hint}) l->setMinimumHeight(LineHeight(l->font()));
    // Room for a message of two lines, so that tiles keep their height as their states change.
    t.detail->setMinimumHeight(2 * LineHeight(t.detail->font()));
    t.detail->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ui_->tileGrid->addWidget(frame, i / columns, i % columns);
    tiles_.append(t);
  }
  // More ports than the window has room for: it grows rather than squeeze the tiles over the results.
  ui_->content->layout()->activate();
  QSize grown = size().expandedTo(wholeSize());
  if (QScreen* screen = this->screen(); screen && !screen->availableGeometry().isEmpty())
    grown = grown.boundedTo(screen->availableGeometry().size());
  resize(grown);
  showBoard();
}

void StationWindow::showBoard() {
  const QStringList ports = board_ ? board_->ports() : chosenPorts();
  for (int i = 0; i < tiles_.size(); ++i) {
    const TileWidgets& w = tiles_[i];
    const station::Tile tile = board_ && i < board_->tiles().size() ? board_->tiles().at(i) : station::Tile{};
    const QString state = board_ ? tile.state : QStringLiteral("未开始");
    const Colours c = ColoursOf(tile.tone);
    w.frame->setStyleSheet(QStringLiteral("QFrame#tile { background: %1; border-radius: 6px; } QLabel { color: %2; background: transparent; }")
                               .arg(QLatin1String(c.background), QLatin1String(c.text)));
    for (auto [label, text] : {std::pair{w.port, ports.value(i)}, std::pair{w.state, state},
                               std::pair{w.detail, tile.detail}, std::pair{w.hint, tile.hint}})
      Say(label, text);
    // A screen reader hears the port and its state as one.
    w.frame->setAccessibleName(QStringLiteral("串口 %1").arg(ports.value(i)));
    w.frame->setAccessibleDescription(QStringList{state, tile.detail, tile.hint}.join(QLatin1Char(' ')).trimmed());
  }
  if (board_) {
    QString rate = board_->rateText();
    if (board_->pausedForRecord() > 0)
      rate += QStringLiteral("  编程记录连接不上：暂停分配，正在重新连接");
    Say(ui_->rate, rate);
    ui_->lastResults->clear();
    ui_->lastResults->addItems(board_->lastResults());
  } else {
    Say(ui_->rate, station::RadioRate::Text(std::nullopt));
  }
  refreshHeld();
}

void StationWindow::setRunning(bool on) {
  ui_->startButton->setEnabled(!on);
  ui_->stopButton->setEnabled(on);
  for (QWidget* w : std::initializer_list<QWidget*>{ui_->planEdit, ui_->encoding, ui_->profileEdit, ui_->planButton, ui_->profileButton,
                                                    ui_->dealerEdit, ui_->portList, ui_->quick, ui_->scan})
    w->setEnabled(!on);
  // The order 确认 reads with is not replaced under it.
  if (checking_) ui_->startButton->setEnabled(false);
  ui_->labelEdit->setEnabled(on && ui_->scan->isChecked());
  if (!on) ui_->labelEdit->clear();
}

void StationWindow::start() {
  if (running()) return;
  const QStringList ports = chosenPorts();
  if (ui_->planEdit->text().trimmed().isEmpty()) {
    if (messages_) messages_->show(QStringLiteral("请先选择计划文件"));
    return;
  }
  if (ports.isEmpty()) {
    if (messages_) messages_->show(QStringLiteral("请至少勾选一个串口"));
    return;
  }
  if (checking_) return;
  QString error;
  // Read afresh at each start: what earlier runs verified is in the record,
  // and the order goes on from there.
  heldOrder_.reset();
  prepared_ = orders_ ? orders_(request(ports), &error) : nullptr;
  if (!prepared_) {
    if (messages_) messages_->show(QStringLiteral("计划没有开始，没有发送任何数据。\n\n%1").arg(error));
    return;
  }
  if (prepared_->order().allVerified()) {
    showCounts();
    prepared_.reset();
    Say(ui_->status, QStringLiteral("这个订单的每一行都已写入并校验"));
    return;
  }
  board_ = std::make_unique<station::StationBoard>(ports, now_);
  board_->started();
  station::PortRunOptions options;
  labels_.reset();
  if (ui_->scan->isChecked()) {
    labels_ = std::make_unique<station::LabelDesk>();
    options.labels = labels_.get();
  }
  station_ = std::make_unique<station::Station>(ports, prepared_->order(), prepared_->hands(), options);
  connect(station_.get(), &station::Station::news, this, [this](const station::PortNews& news) {
    board_->take(news);
    showBoard();
    showCounts();
    showLabels();
  });
  connect(station_.get(), &station::Station::finished, this, &StationWindow::stationFinished, Qt::QueuedConnection);
  makeTiles(int(ports.size()));
  setRunning(true);
  ui_->pages->setCurrentWidget(ui_->lastResults);
  runningStatus_ = labels_ ? QStringLiteral("运行中：接上对讲机后扫描它的标签（或在“标签”里输入后按回车），写完后取下换下一台。"
                                            "标签按对讲机接上的先后给出；没有对讲机等待时扫的标签留给下一台接上的对讲机")
                          : QStringLiteral("运行中：把对讲机接到勾选的串口上，写完后取下换下一台");
  Say(ui_->status, runningStatus_);
  showLabels();
  showCounts();
  station_->start();
  // A scanner types into the field that has the focus.
  if (labels_)
    ui_->labelEdit->setFocus();
  else
    ui_->stopButton->setFocus();
}

void StationWindow::stop() {
  if (!running() || station_->stopRequested()) return;
  station_->stop();
  ui_->stopButton->setEnabled(false);
  Say(ui_->status, QStringLiteral("正在停止：等待正在写入的对讲机写完…"));
}

void StationWindow::stationFinished() {
  if (!station_) return;
  showCounts();
  station_.reset();
  // Every port has returned: no radio waits for a label any more.
  if (labels_) labels_->close();
  showLabels();
  board_->stopped();
  showBoard();
  const station::OrderCounts c = prepared_->order().counts();
  const QString failure = prepared_->recordFailure();
  setRunning(false);
  if (c.left() == 0)
    Say(ui_->status, QStringLiteral("订单完成：每一行都已写入并校验"));
  else if (c.held > 0 && c.held == c.left())
    Say(ui_->status, QStringLiteral("剩余 %1 行写入后没有校验或只写入了一部分，留给各自的对讲机：再接上那些对讲机并按“开始”会接着写入；"
                                "对讲机已不在时在“待确认的行”里选中那一行按“放弃”")
                     .arg(c.held));
  else if (c.pending() > 0)
    Say(ui_->status, QStringLiteral("已停止，剩余 %1 行，待确认 %2 行：再按“开始”即从这里继续；待确认的行见“待确认的行”")
                         .arg(c.remaining())
                         .arg(c.pending()));
  else
    Say(ui_->status, QStringLiteral("已停止，剩余 %1 行：再按“开始”即从这里继续").arg(c.remaining()));
  ui_->startButton->setFocus();
  refreshHeld();
  // Rows the dealer must settle come first once the order has stopped.
  if (!held_->rows().isEmpty()) ui_->pages->setCurrentWidget(held_);
  if (!failure.isEmpty() && messages_) messages_->show(QStringLiteral("编程记录没有保存：%1").arg(failure));
  emit finished();
  if (closeWhenStopped_) {
    closeWhenStopped_ = false;
    // Every port has returned: no cable carries a write any more.
    QStringList cables;
    for (const QString& port : board_->ports()) cables.append(QDir::toNativeSeparators(port));
    if (messages_) messages_->show(QStringLiteral("每台对讲机都已写完，可以拔下：%1").arg(cables.join(QStringLiteral("、"))));
    for (QPushButton* b : {ui_->closeButton, ui_->exportButton}) b->setEnabled(true);
    held_->setLocked(false);
    close();
  }
}

station::OrderRequest StationWindow::request(const QStringList& ports) const {
  station::OrderRequest r;
  r.plan = QDir::fromNativeSeparators(ui_->planEdit->text().trimmed());
  r.profile = QDir::fromNativeSeparators(ui_->profileEdit->text().trimmed());
  r.dealerPassword = ui_->dealerEdit->text();
  r.ports = ports;
  r.timing = ui_->quick->isChecked() ? Timing::Quick : Timing::Fixed;
  r.planEncoding = ui_->encoding->currentData().toString();
  return r;
}

QStringList StationWindow::listedPorts() const {
  QStringList listed;
  for (int i = 0; i < ui_->portList->count(); ++i) listed.append(ui_->portList->item(i)->data(Qt::UserRole).toString());
  return listed;
}

station::PreparedOrder* StationWindow::shownOrder() const {
  if (running() || !heldOrder_) return prepared_.get();
  return heldOrder_.get();
}

void StationWindow::refreshHeld() {
  station::PreparedOrder* order = shownOrder();
  if (!order) {
    held_->setRows({});
    held_->setPorts({});
    ui_->pages->setTabText(ui_->pages->indexOf(held_), QStringLiteral("待确认的行"));
    return;
  }
  auto rows = order->heldRows();
  if (auto* error = std::get_if<record::StoreError>(&rows)) {
    held_->setRows({});
    held_->showResult(QStringLiteral("无法读取待确认的行：%1").arg(error->message));
  } else {
    held_->setRows(std::get<QList<record::RowClaim>>(rows));
  }
  // A running order's cables are its own: 确认 reads on the others.
  QStringList ports = listedPorts();
  QStringList busy;
  if (running()) {
    for (const QString& port : station_->ports()) ports.removeAll(port);
    for (int i = 0; board_ && i < board_->tiles().size(); ++i)
      if (board_->tiles().at(i).tone == station::Tile::Tone::Busy) busy.append(board_->ports().value(i));
  }
  held_->setPorts(ports);
  held_->setBusyPorts(busy);
  const int held = int(held_->rows().size());
  ui_->pages->setTabText(ui_->pages->indexOf(held_), held ? QStringLiteral("待确认的行（%1）").arg(held) : QStringLiteral("待确认的行"));
}

void StationWindow::confirmRow(int row, const QString& port, const QString& label) {
  station::PreparedOrder* order = shownOrder();
  if (!order || checking_ || port.isEmpty()) return;
  if (running() && station_->ports().contains(port)) {
    held_->showResult(QStringLiteral("串口 %1 正在批量编程：请选择别的串口，或先停止").arg(port));
    return;
  }
  held_->setWorking(true);
  held_->showResult(QStringLiteral("正在读取串口 %1 上的对讲机……").arg(port));
  // Read as a port reads, off the window's thread: the window stays drawn.
  checking_ = QThread::create([this, order, row, port, label] {
    const station::RowCheck check = order->checkRow(row, port, label);
    QMetaObject::invokeMethod(this, [this, check] { rowChecked(check); }, Qt::QueuedConnection);
  });
  setRunning(running());
  checking_->start();
}

void StationWindow::rowChecked(const station::RowCheck& check) {
  if (checking_) {
    checking_->wait();
    delete checking_;
    checking_ = nullptr;
  }
  held_->setWorking(false);
  if (!closeWhenStopped_) setRunning(running());
  // The record has the row as the radio showed it: counted afresh.
  if (!running()) showCounts();
  else refreshHeld();
  held_->showResult(check.message);
}

void StationWindow::releaseRow(int row) {
  station::PreparedOrder* order = shownOrder();
  if (!order || checking_) return;
  QString account;
  for (const record::RowClaim& c : held_->rows())
    if (c.row == row) account = c.account;
  const QString named = account.isEmpty() ? QStringLiteral("第%1行").arg(row)
                                          : QStringLiteral("第%1行（账号 %2）").arg(row).arg(account);
  const QString question =
      QStringLiteral("放弃%1吗？\n\n只在这台对讲机已不在（丢失、退回、损坏）时放弃：这一行会交给下一台接上的对讲机。"
                     "如果那台对讲机其实还在并且持有%2，它就会和另一台对讲机用同一个账号。\n\n"
                     "编程记录会记下是谁、在什么时候放弃的。")
          .arg(named, account.isEmpty() ? QStringLiteral("这一行") : QStringLiteral("账号 %1").arg(account));
  const bool yes = askRelease_ ? askRelease_(question)
                               : QMessageBox::question(this, QStringLiteral("放弃第%1行").arg(row), question,
                                                       QMessageBox::Yes | QMessageBox::No,
                                                       QMessageBox::No) == QMessageBox::Yes;
  if (!yes) return;
  bool refused = false;
  const QString said = order->releaseRow(row, &refused);
  if (!running()) showCounts();
  else refreshHeld();
  held_->showResult(said);
}

void StationWindow::labelEntered() {
  const QString label = station::LabelFromLine(ui_->labelEdit->text());
  ui_->labelEdit->clear();
  if (!labels_ || !running() || label.isEmpty()) return;
  // A double scan is ignored: said where the dealer looks, until the next scan.
  const QString note = labels_->give(label);
  Say(ui_->status, note.isEmpty() ? runningStatus_ : note);
  showLabels();
}

void StationWindow::showLabels() {
  ui_->labelsWaiting->setVisible(labels_ && running());
  if (!labels_ || !running()) return;
  QStringList waiting;
  for (const station::LabelDesk::Waiting& w : labels_->waitingLabels())
    waiting.append(w.port < 0 ? QStringLiteral("%1（给下一台接上的对讲机）").arg(w.label)
                              : QStringLiteral("%1（给串口 %2 的对讲机）")
                                    .arg(w.label, QDir::toNativeSeparators(station_->ports().value(w.port))));
  Say(ui_->labelsWaiting, QStringLiteral("待用标签：%1").arg(waiting.isEmpty() ? QStringLiteral("没有")
                                                                             : waiting.join(QStringLiteral("、"))));
}

QString StationWindow::askForExportFile(const QString& suggested) {
  return AskForListFile(this, QStringLiteral("导出清单"), QFileInfo(suggested).absolutePath(),
                        QFileInfo(suggested).fileName());
}

void StationWindow::exportList() {
  const QString plan = QDir::fromNativeSeparators(ui_->planEdit->text().trimmed());
  if (plan.isEmpty()) return;
  // The running order's record; while idle, the record of the plan shown.
  std::unique_ptr<station::PreparedOrder> looked;
  station::PreparedOrder* order = prepared_.get();
  if (!running()) {
    QString error;
    looked = orders_ ? orders_(request(chosenPorts()), &error) : nullptr;
    if (!looked) {
      if (messages_) messages_->show(QStringLiteral("无法导出清单。\n\n%1").arg(error));
      return;
    }
    order = looked.get();
  }
  const QFileInfo planFile(plan);
  // The customer lives in Excel: a workbook where this build makes one.
  const QString suggested = planFile.dir().filePath(planFile.completeBaseName() + QStringLiteral("-清单.") +
                                                    (record::WorkbooksWritten() ? QStringLiteral("xlsx") : QStringLiteral("csv")));
  const QString path = chooseExportFile_ ? chooseExportFile_(suggested) : askForExportFile(suggested);
  if (path.isEmpty()) return;
  auto listed = order->customerList();
  if (auto* error = std::get_if<record::StoreError>(&listed)) {
    if (messages_) messages_->show(QStringLiteral("无法读取编程记录。\n\n%1").arg(error->message));
    return;
  }
  const QList<station::ListLine>& lines = std::get<QList<station::ListLine>>(listed);
  // Written whole or not at all, and readable by the dealer alone: it names
  // each radio's account.
  constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  const QString shown = QDir::toNativeSeparators(path);
  QString why;
  const std::optional<QByteArray> bytes = station::CustomerListFile(lines, path, &why);
  QSaveFile file(path);
  const bool written = bytes && file.open(QIODevice::WriteOnly) && file.setPermissions(kOwnerOnly) &&
                       file.write(*bytes) == bytes->size() && file.commit() && QFile::setPermissions(path, kOwnerOnly);
  if (bytes && !written) why = file.errorString();
  const QString text = written ? QStringLiteral("已导出 %1 台对讲机的清单到 %2").arg(lines.size()).arg(shown)
                               : QStringLiteral("无法导出到 %1（%2）").arg(shown, why);
  if (messages_) messages_->show(text);
}

bool StationWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->content && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)) {
    const bool done = QDialog::eventFilter(watched, event);
    keepRowsWhole();
    return done;
  }
  return QDialog::eventFilter(watched, event);
}

QSize StationWindow::wholeSize() const {
  // The page's whole minimum, and the margins the scrolled page sits in.
  const QSize page = ui_->content->minimumSize().expandedTo(ui_->content->minimumSizeHint());
  const QMargins m = layout()->contentsMargins();
  return page + QSize(m.left() + m.right() + 2 * ui_->scroll->frameWidth(), m.top() + m.bottom() + 2 * ui_->scroll->frameWidth());
}

void StationWindow::keepRowsWhole() {
  // The layout's minimum height is its rows' minimums, but a row that wraps
  // text (the status, a tile's message) is laid out at its height for the
  // width it gets: past the minimum, and then the rows with room to give
  // (the tiles) are squeezed under their captions' height.
  auto* top = qobject_cast<QBoxLayout*>(ui_->content->layout());
  if (!top || !top->hasHeightForWidth()) return;
  const QMargins margins = top->contentsMargins();
  const int inner = ui_->content->width() - margins.left() - margins.right();
  int needed = margins.top() + margins.bottom();
  int rows = 0;
  for (int i = 0; i < top->count(); ++i) {
    QLayoutItem* item = top->itemAt(i);
    if (item->isEmpty()) continue;
    const int w = std::max(item->minimumSize().width(), std::min(inner, item->maximumSize().width()));
    needed += item->hasHeightForWidth() ? item->heightForWidth(w) : item->minimumSize().height();
    ++rows;
  }
  needed += std::max(0, top->spacing()) * std::max(0, rows - 1);
  needed = std::max(needed, top->totalMinimumSize().height());
  if (needed != ui_->content->minimumHeight()) ui_->content->setMinimumHeight(needed);
}

void StationWindow::reject() {
  // Esc closes the window only while no order runs.
  if (running()) return;
  QDialog::reject();
}

void StationWindow::closeEvent(QCloseEvent* event) {
  if (!running()) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
  // Asked once: the window closes as soon as the writes have ended.
  if (closeWhenStopped_) return;
  const bool stopIt =
      askClose_ ? askClose_()
                : QMessageBox::question(this, QStringLiteral("批量编程"),
                                        QStringLiteral("订单正在运行。停止并关闭窗口吗？\n正在写入的对讲机会先写完。")) ==
                      QMessageBox::Yes;
  if (!stopIt || !running()) return;
  closeWhenStopped_ = true;
  stop();
  // Shown until the last write has ended: the dealer unplugs nothing before.
  for (QPushButton* b : {ui_->startButton, ui_->stopButton, ui_->closeButton, ui_->exportButton}) b->setEnabled(false);
  ui_->labelEdit->setEnabled(false);
  held_->setLocked(true);
  Say(ui_->status, QStringLiteral("正在写完……：正在写入的对讲机写完后窗口自动关闭，在那之前不要拔下写码线"));
}

}  // namespace pw
