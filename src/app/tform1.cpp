#include "app/tform1.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QShortcut>
#include <QStyledItemDelegate>

#include "app/app_resources.h"
#include "host/ports/port_source.h"
#include "host/settings.h"
#include "pages/main/main_description.h"
#include "pages/main/main_gauge.h"
#include "pages/main/main_input.h"
#include "programming/files/profile_save.h"
#include "ui_tform1.h"
#include "windows/background.h"
#include "windows/box_check_box.h"
#include "windows/enter_key.h"
#include "windows/file_folder.h"
#include "windows/fit_caption.h"
#include "windows/fonts.h"
#include "windows/key_filter.h"
#include "windows/placement.h"
#include "windows/recorded_exchange.h"

namespace pw {

namespace {

// The port list's rows are 19 pixels high, as the window was drawn.
class RowHeightDelegate : public QStyledItemDelegate {
 public:
  RowHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};

}  // namespace

TForm1::TForm1(Link* link, MessageSink* messages, host::PortSource* ports,
               const QSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<::Ui::TForm1>()),
      link_(link),
      messages_(messages),
      ports_(ports) {
  ui->setupUi(this);
  setWindowIcon(app::AppIcon());
  setFixedSize(488, 446);
  move(504, 169);

  // Fonts cannot be given as pixel sizes with fallbacks in the layout file.
  // The controls' own fonts come first: an edit lays its text out again at
  // every change of font, so the window's font comes last, past them.
  const QFont labelFont = YouYuanFont(21);
  for (QLabel* label : findChildren<QLabel*>()) label->setFont(labelFont);
  ui->Label10->setFont(YouYuanFont(24));
  const QFont fieldFont = SongFont(19);
  SetFont({ui->Label3, ui->Label4, ui->Label5}, fieldFont);
  FitCaptions(this);
  const QFont buttonFont = YouYuanFont(19);
  for (QPushButton* button : findChildren<QPushButton*>()) button->setFont(buttonFont);
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->setFont(fieldFont);
  ui->ComboBox1->setFont(fieldFont);
  setFont(SongFont(16));
  ui->ComboBox1->setItemDelegate(new RowHeightDelegate(19, ui->ComboBox1));

  // The GPS window is kept out of reach.
  ui->Button6->setVisible(false);
  ui->Edit1->setText(host::DefaultDealerPassword(settings));

  connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(ui->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(ui->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(ui->Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(ui->Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  connect(ui->Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
  connect(ui->CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);
  // The programming record has no control of its own: the window's layout stays as drawn.
  auto* history = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
  connect(history, &QShortcut::activated, this, &TForm1::ShowHistory);
  auto* station = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), this);
  connect(station, &QShortcut::activated, this, &TForm1::ShowStation);
  // Kept off the drawn layout too: the window's context menu holds it.
  folder_ = std::make_unique<FileFolder>(&settings);
  auto* saveProfile = new QAction(QStringLiteral("保存为配置文件…"), this);
  saveProfile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(saveProfile, &QAction::triggered, this, &TForm1::SaveAsProfile);
  addAction(saveProfile);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  for (QRadioButton* radio : {ui->RadioButton1, ui->RadioButton2})
    connect(radio, &QRadioButton::toggled, this, &TForm1::SwitchTabStop);
  SwitchTabStop();
  connect(link_, &Link::busyChanged, this, &TForm1::LinkBusyChanged);
  if (ports_) {
    connect(ports_, &host::PortSource::deviceChange, this, &TForm1::GetChange);
#ifdef Q_OS_WIN
    // Device changes come to top-level windows' handles. Elsewhere asking for
    // the handle would make the native window before it is needed, on the
    // path to the first paint.
    ports_->watch(quintptr(winId()));
#endif
  }

  InstallKeyFilters();
  PressButtonsOnEnter(this);
  KeepOnScreen(this);
  FormCreate();
  LinkBusyChanged(link_->isBusy());
  ui->Button1->setFocus();
}

TForm1::~TForm1() = default;

void TForm1::setPageWindows(QDialog* form2, QDialog* form4, QDialog* form5, QDialog* form6) {
  form2_ = form2;
  form4_ = form4;
  form5_ = form5;
  form6_ = form6;
}

PageContext TForm1::pageContext() const {
  PageContext context;
  context.link = link_;
  context.messages = messages_;
  context.port = [this] { return ui->ComboBox1->currentText(); };
  context.dealerPassword = [this] { return ui->Edit1->text(); };
  context.record = record_;
  return context;
}

void TForm1::FormCreate() {
  FillPortList();
  PaintBackground(this);
}

// The address is typed straight through: each number, then the account, takes
// the focus in turn.
void TForm1::InstallKeyFilters() {
  using mainpage::FieldKind;
  const struct {
    QLineEdit* field;
    FieldKind kind;
    QLineEdit* next;
  } fields[] = {
      {ui->t1, FieldKind::IpNumber, ui->t2},
      {ui->t2, FieldKind::IpNumber, ui->t3},
      {ui->t3, FieldKind::IpNumber, ui->t4},
      {ui->t4, FieldKind::IpNumber, ui->t5},
      {ui->t5, FieldKind::Account, ui->t6},
      {ui->t6, FieldKind::AccountPassword, nullptr},
      {ui->t7, FieldKind::DealerPassword, nullptr},
      {ui->Edit1, FieldKind::DealerPassword, nullptr},
  };
  for (const auto& f : fields) {
    auto* filter = new KeyFilter(f.field, mainpage::FieldKeyRule(f.kind), f.next);
    if (f.kind == FieldKind::IpNumber) {
      filter->setReleaseRule(mainpage::IpNumberRelease, messages_);
      // "121.40.12.34" typed in one go: the "." after "121" ends a number
      // that has already moved on, and the field's "0" is typed over.
      filter->dropSeparatorAfterMovingOn(u'.');
      filter->setStandIn(QStringLiteral("0"));
    }
    // Every character these fields take is ASCII; with the input method off,
    // Chinese typed into them arrives as keys the rules refuse.
    f.field->setAttribute(Qt::WA_InputMethodEnabled, false);
  }
}

void TForm1::FillPortList() {
  QStringList ports;
  if (ports_) ports_->ListSerialPorts(ports);
  const int first = ui->ComboBox1->count();
  ui->ComboBox1->addItems(ports);
  // The list shows paths; which cable is which (identical adapters on a hub)
  // is told by each entry's tooltip.
  for (int i = 0; i < ports.size(); ++i) {
    const QString identity = ports_->describe(ports.at(i));
    if (!identity.isEmpty()) ui->ComboBox1->setItemData(first + i, identity, Qt::ToolTipRole);
  }
  if (ui->ComboBox1->count() > 0) ui->ComboBox1->setCurrentIndex(0);
}

void TForm1::GetChange(quint32 eventCode) {
  if (eventCode != host::kDeviceArrival && eventCode != host::kDeviceRemoveComplete) return;
  // The choice is not kept: the list is rebuilt and starts again at its first port.
  ui->ComboBox1->clear();
  FillPortList();
}

// Two exchanges must never share the one link: while any window's exchange
// runs, neither of ours can be started. The settings windows stay closed too: a
// modal window opened during an exchange would hold its waits until it closed.
void TForm1::LinkBusyChanged(bool busy) {
  for (QPushButton* button : {ui->Button1, ui->Button2, ui->Button4, ui->Button5, ui->Button6, ui->Button7})
    button->setEnabled(!busy);
}

// Tab enters the switch at the chosen radio button, as the system's own radio
// groups do; Qt would otherwise stop at whichever one last had the focus.
void TForm1::SwitchTabStop() {
  for (QRadioButton* radio : {ui->RadioButton1, ui->RadioButton2}) {
    const Qt::FocusPolicy policy = radio->focusPolicy();
    radio->setFocusPolicy(radio->isChecked() ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                             : Qt::FocusPolicy(policy & ~Qt::TabFocus));
  }
}

mainpage::MainValues TForm1::Values() const {
  mainpage::MainValues v;
  v.ip = {ui->t1->text(), ui->t2->text(), ui->t3->text(), ui->t4->text()};
  v.account = ui->t5->text();
  v.password = ui->t6->text();
  v.switchOn = ui->RadioButton1->isChecked();
  v.switchOff = ui->RadioButton2->isChecked();
  v.dealerPassword = ui->Edit1->text();
  v.setNewDealerPassword = ui->CheckBox1->isChecked();
  v.newDealerPassword = ui->t7->text();
  return v;
}

mainpage::MainPageHooks TForm1::Hooks(QPushButton* pressed) {
  mainpage::MainPageHooks hooks;
  // Asked afresh for every frame and comparison: the user may type meanwhile.
  hooks.values = [this] { return Values(); };
  hooks.events = [this](const ExchangeEvent& event) {
    const std::optional<mainpage::GaugeMove> move = mainpage::GaugeFor(event);
    if (!move) return;
    if (move->what == mainpage::GaugeMove::What::Maximum) ui->Gauge1->setMaximum(move->to);
    else ui->Gauge1->setValue(move->to);
  };
  hooks.show = [this](const mainpage::MainDisplay& display) { ShowReply(display); };
  hooks.begin = [pressed] { pressed->setEnabled(false); };
  hooks.end = [pressed] {
    pressed->setEnabled(true);
    pressed->setFocus();
  };
  return hooks;
}

void TForm1::ShowReply(const mainpage::MainDisplay& display) {
  ui->t1->setText(display.ip[0]);
  ui->t2->setText(display.ip[1]);
  ui->t3->setText(display.ip[2]);
  ui->t4->setText(display.ip[3]);
  ui->t5->setText(display.account);
  ui->t6->setText(display.password);
  if (display.switchOn) (*display.switchOn ? ui->RadioButton1 : ui->RadioButton2)->setChecked(true);
  if (display.dealerPassword != ui->Edit1->text()) ui->Edit1->setText(display.dealerPassword);
}

void TForm1::Button1Click() {
  RunRecorded(record_, *messages_,
              WindowWrite(mainpage::Exchanges(), *link_, ui->ComboBox1->currentText(), Hooks(ui->Button1)));
}

void TForm1::Button2Click() {
  RunRecorded(record_, *messages_,
              WindowRead(mainpage::Exchanges(), *link_, ui->ComboBox1->currentText(), Hooks(ui->Button2)));
}

void TForm1::Button3Click() {
  for (QLineEdit* field : {ui->t1, ui->t2, ui->t3, ui->t4, ui->t5, ui->t6, ui->t7, ui->Edit1})
    field->clear();
}

void TForm1::Button4Click() {
  if (form2_) form2_->exec();
}

void TForm1::Button5Click() {
  if (form4_) form4_->exec();
}

void TForm1::Button6Click() {
  if (form5_) form5_->exec();
}

void TForm1::Button7Click() {
  if (form6_) form6_->exec();
}

void TForm1::ShowHistory() {
  if (!history_ && makeHistory_) history_ = makeHistory_();
  if (!history_) return;
  // Beside this window, not modal: an exchange's waits go on while it is open.
  history_->show();
  history_->raise();
  history_->activateWindow();
}

QWidget* TForm1::ShowStation() {
  if (!station_ && makeStation_) station_ = makeStation_();
  if (!station_) return nullptr;
  // Not modal: the order runs on its own ports while this window stays usable.
  station_->show();
  station_->raise();
  station_->activateWindow();
  return station_;
}

namespace {

// The page windows keep their controls' names as drawn (t1, t2).
QString FieldOf(const QDialog* window, const char* name) {
  const auto* edit = window ? window->findChild<QLineEdit*>(QLatin1String(name)) : nullptr;
  return edit ? edit->text() : QString();
}

}  // namespace

programming::Profile TForm1::heldSettings() const {
  using programming::Page;
  programming::Profile held;
  const QStringList ip{ui->t1->text(), ui->t2->text(), ui->t3->text(), ui->t4->text()};
  // The address fields start at "0": an untouched window holds no main settings.
  const bool ipTyped = ip != QStringList{"0", "0", "0", "0"} && !ip.join(QString()).isEmpty();
  if (ipTyped || !ui->t5->text().isEmpty() || !ui->t6->text().isEmpty()) {
    programming::FieldMap main{{QStringLiteral("ip"), ip.join(QString()).isEmpty() ? QString() : ip.join(QLatin1Char('.'))},
                               {QStringLiteral("account"), ui->t5->text()},
                               {QStringLiteral("password"), ui->t6->text()}};
    if (ui->RadioButton1->isChecked() || ui->RadioButton2->isChecked())
      main.insert(QStringLiteral("switch"), ui->RadioButton1->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
    held.pages.insert(page_name::kMain, main);
  }
  if (ui->CheckBox1->isChecked() && !ui->t7->text().isEmpty())
    held.pages.insert(page_name::kDealer, {{QStringLiteral("newPassword"), ui->t7->text()}});
  const struct {
    const QDialog* window;
    Page page;
    QString first, second;
  } windows[] = {{form4_, page_name::kApn, QStringLiteral("name"), QStringLiteral("password")},
                 {form6_, page_name::kBoot, QStringLiteral("message1"), QStringLiteral("message2")}};
  for (const auto& w : windows) {
    const QString first = FieldOf(w.window, "t1"), second = FieldOf(w.window, "t2");
    if (!first.isEmpty() || !second.isEmpty()) held.pages.insert(w.page, {{w.first, first}, {w.second, second}});
  }
  return held;
}

void TForm1::SaveAsProfile() {
  const programming::Profile held = heldSettings();
  const std::optional<ProfileSaveChoice> choice =
      chooseProfileSave_ ? chooseProfileSave_(held) : AskWhereToSaveProfile(this, held, *folder_);
  if (!choice) return;
  const auto profile = programming::ProfileToSave(held, choice->withPasswords);
  if (const auto* refused = std::get_if<QString>(&profile)) {
    messages_->show(*refused);
    return;
  }
  QString error;
  if (!programming::SaveProfileFile(choice->path, std::get<programming::Profile>(profile), &error)) {
    messages_->show(error);
    return;
  }
  messages_->show(choice->withPasswords ? QStringLiteral("配置文件已保存（包括密码）：%1").arg(choice->path)
                                        : QStringLiteral("配置文件已保存（不含密码）：%1").arg(choice->path));
}

QList<QPair<QString, QString>> TForm1::portsWithIdentity() const {
  QList<QPair<QString, QString>> ports;
  for (int i = 0; i < ui->ComboBox1->count(); ++i)
    ports.append({ui->ComboBox1->itemText(i), ui->ComboBox1->itemData(i, Qt::ToolTipRole).toString()});
  return ports;
}

void TForm1::CheckBox1Click() {
  const bool ticked = ui->CheckBox1->isChecked();
  ui->t7->setEnabled(ticked);
  if (!ticked) ui->t7->clear();
}

}  // namespace pw
