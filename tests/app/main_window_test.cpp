// The main window as it starts, its plain buttons, and the one-exchange rule.
#include <QAbstractItemView>
#include <QDialog>
#include <QLabel>

#include "main_window_fixture.h"
#include "windows/fonts.h"

namespace pw::test {
namespace {

TEST_F(MainWindowTest, StartsAsLaidOut) {
  EXPECT_EQ(form->size(), QSize(488, 446));
  EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "not resizable";
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(form->pos(), QPoint(504, 169));
  EXPECT_EQ(form->windowTitle(), "");
  EXPECT_FALSE(form->windowIcon().isNull());
  EXPECT_EQ(form->palette().color(QPalette::Window), QColor(0x5B, 0xF6, 0x3C));

  for (const char* name : {"t1", "t2", "t3", "t4"}) EXPECT_EQ(field(name)->text(), "0") << name;
  for (const char* name : {"t5", "t6", "t7"}) EXPECT_EQ(field(name)->text(), "") << name;
  // These two lines hold one rule: t7 can be typed into only while CheckBox1 is ticked, so both
  // start off together.
  EXPECT_FALSE(field("t7")->isEnabled());
  EXPECT_FALSE(w<QCheckBox>("CheckBox1")->isChecked());
  EXPECT_FALSE(w<QRadioButton>("RadioButton1")->isChecked());
  EXPECT_TRUE(w<QRadioButton>("RadioButton2")->isChecked());
  EXPECT_EQ(w<QProgressBar>("Gauge1")->maximum(), 71);
  EXPECT_EQ(w<QProgressBar>("Gauge1")->value(), 0);
  EXPECT_FALSE(w<QComboBox>("ComboBox1")->isEditable());
  // The row height is asked of row 0, so the list needs at least one port here; Qt answers -1 for
  // a row that does not exist.
  EXPECT_EQ(w<QComboBox>("ComboBox1")->view()->sizeHintForRow(0), 19) << "item height";
  EXPECT_TRUE(w<QPushButton>("Button6")->isHidden()) << "the GPS window stays out of reach";
}

// The blanks before the colons are part of each text and are compared exactly, so trimming or
// re-spacing a caption fails here.
TEST_F(MainWindowTest, LabelsLineUpTheirColonsWithBlanks) {
  const struct {
    const char* name;
    const char* text;
  } labels[] = {
      {"Label10", "公网对讲写码软件"}, {"Label9", "经销商密码:"}, {"Label1", "通讯端口  :"},
      {"Label6", "IP地址    :"},      {"Label2", "账号      :"}, {"Label7", "密码      :"},
      {"Label8", "电话      :"},      {"Label12", "进度:"},
  };
  for (const auto& l : labels) EXPECT_EQ(w<QLabel>(l.name)->text(), QString::fromUtf8(l.text));
}

TEST_F(MainWindowTest, PasswordFieldsAlwaysShowStars) {
  for (const char* name : {"Edit1", "t6", "t7"}) {
    EXPECT_EQ(field(name)->echoMode(), QLineEdit::Password) << name;
    // 42 is the character code of '*'. The whole style sheet is compared, so any further rule on
    // these fields must be added here too.
    EXPECT_EQ(field(name)->styleSheet(), "lineedit-password-character: 42") << name;
  }
}

TEST_F(MainWindowTest, DealerPasswordStartsFromTheSetting) {
  EXPECT_EQ(field("Edit1")->text().toLatin1(), radio.dealerPassword())
      << "the factory value opens a factory-fresh radio";
  // The setting has to be stored before Build(), since it is the newly built window that is
  // expected to start with it.
  settings.setValue("dealer/defaultPassword", "135790");
  Build();
  EXPECT_EQ(field("Edit1")->text(), "135790");
}

TEST_F(MainWindowTest, TabWalksTheFieldsInOrder) {
  Activate();
  w<QPushButton>("Button1")->setFocus();
  QStringList order;
  // Sixteen steps make one full round: focus starts on Button1 and the sixteenth Tab must bring it
  // back there, so an extra or missing stop shifts the list.
  for (int i = 0; i < 16; ++i) {
    Key(Qt::Key_Tab);
    order << focused()->objectName();
  }
  // t7 is disabled and Button6 hidden; of the radio buttons the chosen one.
  EXPECT_EQ(order, (QStringList{"ComboBox1", "t1", "t2", "t3", "t4", "t5", "t6", "Button2",
                                "Button3", "Edit1", "Button4", "RadioButton2", "Button5",
                                "CheckBox1", "Button7", "Button1"}));

  // Once "开" is chosen, the switch is entered there.
  w<QRadioButton>("RadioButton1")->setChecked(true);
  // Button4 is the stop just before the radio buttons, so one Tab shows which of them is entered
  // and the next shows that the other is skipped.
  w<QPushButton>("Button4")->setFocus();
  Key(Qt::Key_Tab);
  EXPECT_EQ(focused()->objectName(), "RadioButton1");
  Key(Qt::Key_Tab);
  EXPECT_EQ(focused()->objectName(), "Button5");
}

TEST_F(MainWindowTest, ClearEmptiesTheTextsOnly) {
  // Everything is first moved off its starting value, so that a control left alone can be told
  // from one put back to its start.
  for (const char* name : {"t1", "t2", "t3", "t4", "t5", "t6"}) field(name)->setText("9");
  w<QCheckBox>("CheckBox1")->setChecked(true);
  field("t7")->setText("123");
  w<QRadioButton>("RadioButton1")->setChecked(true);
  w<QProgressBar>("Gauge1")->setMaximum(4);
  w<QProgressBar>("Gauge1")->setValue(3);

  w<QPushButton>("Button3")->click();

  // Clearing is not a return to the start: t1 to t4 become empty instead of "0", and Edit1 loses
  // the password it started with.
  for (const char* name : {"t1", "t2", "t3", "t4", "t5", "t6", "t7", "Edit1"})
    EXPECT_EQ(field(name)->text(), "") << name;
  EXPECT_TRUE(w<QCheckBox>("CheckBox1")->isChecked());
  EXPECT_TRUE(field("t7")->isEnabled());
  EXPECT_TRUE(w<QRadioButton>("RadioButton1")->isChecked());
  EXPECT_EQ(w<QComboBox>("ComboBox1")->currentText(), "COM3");
  EXPECT_EQ(w<QProgressBar>("Gauge1")->value(), 3);

  // With Edit1 empty, the next exchange refuses before sending anything.
  w<QPushButton>("Button2")->click();
  EXPECT_EQ(sink.texts, QStringList{msg::kReadNeedsPassword});
  EXPECT_TRUE(link.writes().isEmpty());
}

TEST_F(MainWindowTest, TickingCheckBox1EnablesAnEmptyT7AndUntickingEmptiesIt) {
  auto* box = w<QCheckBox>("CheckBox1");
  box->click();
  EXPECT_TRUE(field("t7")->isEnabled());
  EXPECT_EQ(field("t7")->text(), "");
  field("t7")->setText("654321");
  box->click();
  EXPECT_FALSE(field("t7")->isEnabled());
  EXPECT_EQ(field("t7")->text(), "");
  // The third click shows that the emptying lasts: t7 is enabled again without the "654321" typed
  // before.
  box->click();
  EXPECT_TRUE(field("t7")->isEnabled());
  EXPECT_EQ(field("t7")->text(), "");
}

// The check box's box reaches under its caption's right; a click there ticks it too.
TEST_F(MainWindowTest, CheckBox1TogglesOnAClickAnywhereInItsBox) {
  auto* box = w<QCheckBox>("CheckBox1");
  form->show();
  // Both points lie just inside the right edge, one near the bottom and one near the top. Each
  // click is compared with the state before it, because the first ticks the box and the second
  // unticks it.
  for (const QPoint at : {QPoint(box->width() - 2, box->height() - 2), QPoint(box->width() - 2, 1)}) {
    const bool before = box->isChecked();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_NE(box->isChecked(), before);
    EXPECT_EQ(field("t7")->isEnabled(), box->isChecked());
  }
}

// As a dealer goes: Tab to "清空", Enter.
TEST_F(MainWindowTest, TabToClearAndEnterEmptiesTheFields) {
  Activate();
  field("t5")->setText("1001");
  // From t6 the first Tab reaches Button2 and the second Button3, the same order as in
  // TabWalksTheFieldsInOrder.
  field("t6")->setFocus(Qt::TabFocusReason);
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  // This must be an ASSERT: with focus one stop short, Enter would go to Button2, which starts a
  // read, and not to the button under test.
  ASSERT_EQ(focused()->objectName(), "Button3");
  Key(Qt::Key_Return, QStringLiteral("\r"));
  for (const char* name : {"t1", "t2", "t3", "t4", "t5", "t6", "Edit1"}) EXPECT_EQ(field(name)->text(), "") << name;
}

TEST_F(MainWindowTest, EnterInAFieldPressesNoButton) {
  Activate();
  for (const char* name : {"t5", "t6", "Edit1"}) {
    field(name)->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return, QStringLiteral("\r"));
  }
  EXPECT_TRUE(link.writes().isEmpty());
  EXPECT_TRUE(sink.texts.isEmpty());
  // No writes and no messages speak for the exchange buttons; the untouched starting password
  // shows that Button3, which would have emptied it, was not pressed either.
  EXPECT_EQ(field("Edit1")->text(), "708219");
}

TEST_F(MainWindowTest, UsesTheSameFontListAsTheSettingsWindows) {
  for (QWidget* child : form->findChildren<QWidget*>()) {
    const QStringList families = child->font().families();
    // Only the tail of each family list is compared, so a widget may put families of its own in
    // front. With three families and two fallbacks, mid(1) leaves the last two.
    const QStringList fallbacks = InstalledFamilies(CjkFallbacks());
    EXPECT_EQ(families.mid(families.size() - fallbacks.size()), fallbacks)
        << child->objectName().toStdString();
  }
}

// Stands in for a settings window: exec() counts the call and returns at once, where the real one
// would start a modal loop and block the test until someone closed it.
class CountingDialog : public QDialog {
 public:
  int exec() override {
    ++shown;
    return QDialog::Accepted;
  }
  int shown = 0;
};

TEST_F(MainWindowTest, EachButtonShowsItsOwnWindow) {
  CountingDialog form2, form4, form5, form6;
  form->setPageWindows(&form2, &form4, &form5, &form6);
  const struct {
    // The slots are called through member pointers and not by clicks, so Button6's can be tested
    // although the button is hidden.
    void (TForm1::*click)();
    CountingDialog* window;
  } cases[] = {{&TForm1::Button4Click, &form2},
               {&TForm1::Button5Click, &form4},
               {&TForm1::Button6Click, &form5},
               {&TForm1::Button7Click, &form6}};
  for (const auto& c : cases) {
    (form.get()->*c.click)();
    // The sum shows that exactly one window opened, and the next line that it was the right one.
    // Without the reset to 0 at the end of the round, the sum would be 2 in the second.
    EXPECT_EQ(form2.shown + form4.shown + form5.shown + form6.shown, 1);
    EXPECT_EQ(c.window->shown, 1);
    c.window->shown = 0;
  }
}

TEST_F(MainWindowTest, GivesTheSettingsWindowsThePortAndPasswordAsTheyAreNow) {
  // The context is taken before the port and password change. Its port() and dealerPassword() must
  // therefore look at the controls when called; values copied here would still give COM3 and the
  // old password.
  const PageContext context = form->pageContext();
  EXPECT_EQ(context.link, &link);
  EXPECT_EQ(context.messages, &sink);
  w<QComboBox>("ComboBox1")->setCurrentIndex(1);
  field("Edit1")->setText("abc");
  EXPECT_EQ(context.port(), "COM4");
  EXPECT_EQ(context.dealerPassword(), "abc");
}

TEST_F(MainWindowTest, ExchangeButtonsAreOutOfReachWhileAnyExchangeRuns) {
  auto* write = w<QPushButton>("Button1");
  auto* read = w<QPushButton>("Button2");
  {
    // The lock lasts to the end of this block, and its release there must enable the buttons again
    // without any further call.
    ExchangeLock another(link);  // as a settings window holds it
    EXPECT_FALSE(write->isEnabled());
    EXPECT_FALSE(read->isEnabled());
    // Calling the slot directly passes by the disabled button, so the slot itself has to notice
    // the running exchange and return silently.
    form->Button2Click();  // reached even so: it must not start
    EXPECT_TRUE(link.writes().isEmpty());
    EXPECT_TRUE(sink.texts.isEmpty());
  }
  EXPECT_TRUE(write->isEnabled());
  EXPECT_TRUE(read->isEnabled());
}

TEST_F(MainWindowTest, AWriteKeepsBothButtonsOutOfReachAndEndsOnItsButton) {
  Activate();
  field("t6")->setText("pw");
  bool checked = false;
  int readsStarted = 0;
  link.onTurn = [&](qint64) {
    if (checked) return;
    // Set before Button2Click() is called, so that a turn caused by that call would return at once
    // and not probe again from inside itself.
    checked = true;
    EXPECT_FALSE(w<QPushButton>("Button1")->isEnabled());
    EXPECT_FALSE(w<QPushButton>("Button2")->isEnabled());
    const int before = link.writes().size();
    form->Button2Click();
    // Counts just the writes added during the call; those of the running write were there before
    // and cancel out.
    readsStarted += link.writes().size() - before;
  };
  w<QPushButton>("Button1")->click();
  // Without this the test could pass emptily: had no turn come, readsStarted would still be 0.
  EXPECT_TRUE(checked);
  EXPECT_EQ(readsStarted, 0);
  EXPECT_EQ(sink.texts, QStringList{msg::kWriteOk});
  EXPECT_TRUE(w<QPushButton>("Button1")->isEnabled());
  EXPECT_TRUE(w<QPushButton>("Button2")->isEnabled());
  // A disabled widget cannot hold the focus in Qt, so it has to be given to Button1 after the
  // write has enabled the button again.
  EXPECT_EQ(focused(), w<QPushButton>("Button1"));
}

}  // namespace
}  // namespace pw::test
