// The settings windows as the user meets them: fields emptied on show, the
// green background, masked passwords, typing rules on the real edits, buttons
// out of reach while the link is busy, and the values they hand to exchanges.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "windows/apn_window.h"
#include "windows/boot_window.h"
#include "windows/company_window.h"
#include "windows/dealer_window.h"
#include "windows/fonts.h"
#include "windows/gps_window.h"
#include "pages/radio_fixture.h"

using namespace pw;

namespace {

// Compared exactly, both with a painted pixel and with the palette.
const QColor kGreen(91, 246, 60);

// The link, the sink that collects messages and the simulated radio come from RadioFixture. The
// windows reach the link and the sink through context().
class Windows : public test::RadioFixture {
 protected:
  // The context's lambda reads this member when it is called, so a test may change it after it has
  // made a window.
  QString dealer = QStringLiteral("708219");
  PageContext context() {
    return {&link, &sink, [] { return QStringLiteral("COM3"); }, [this] { return dealer; }};
  }
  // Looks a control up by object name. findChild gives null for an unknown name and the tests use
  // the result unchecked, so a renamed control crashes them here.
  static QLineEdit* edit(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(name); }
  static QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(name); }
  // grab() paints the widget into a pixmap, so this is the colour really drawn near the corner,
  // whatever the palette says.
  static QColor background(QWidget* w) { return w->grab().toImage().pixelColor(1, 1); }
};

// What the shared tests need to know of a window. make returns a new dialog that the caller owns,
// and exchangeButtons names just the buttons that must go dead while the link is busy.
struct WindowCase {
  const char* title;
  std::function<QDialog*(const PageContext&)> make;
  QStringList fields;
  QStringList passwords;
  QStringList exchangeButtons;
};

// TForm2 lists only Button1 because its Button2 is Cancel, which must stay usable during an
// exchange.
std::vector<WindowCase> RadioWindows() {
  return {
      {"经销商密码修改", [](const PageContext& c) { return new TForm2(c); }, {"Edit1", "Edit2"},
       {"Edit1", "Edit2"}, {"Button1"}},
      {"APN设置", [](const PageContext& c) { return new TForm4(c); }, {"t1", "t2"}, {"t2"},
       {"Button1", "Button2"}},
      {"GPS设置", [](const PageContext& c) { return new TForm5(c); }, {"t9", "t10", "t11", "t12"}, {},
       {"Button1", "Button2"}},
      {"开机信息设置", [](const PageContext& c) { return new TForm6(c); }, {"t1", "t2"}, {},
       {"Button1", "Button2"}},
  };
}

TEST_F(Windows, OpenEmptyGreenAndFixedInSize) {
  for (const WindowCase& c : RadioWindows()) {
    std::unique_ptr<QDialog> w(c.make(context()));
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << c.title;
    // Text is put in before the first show, so that empty fields afterwards prove that showing
    // cleared them and not that they were new.
    for (const QString& f : c.fields) edit(w.get(), qPrintable(f))->setText("left over");
    w->show();
    for (const QString& f : c.fields) EXPECT_TRUE(edit(w.get(), qPrintable(f))->text().isEmpty()) << c.title;
    const QFont labelFont = w->findChild<QLabel*>()->font();
    EXPECT_EQ(labelFont.families(),
              InstalledFamilies(QStringList{"宋体", "SimSun", "NSimSun"} + CjkFallbacks()))
        << c.title;
    // InstalledFamilies drops faces the machine lacks, so this line needs WenQuanYi Micro Hei
    // installed where the tests run.
    EXPECT_TRUE(labelFont.families().contains("WenQuanYi Micro Hei")) << c.title;
    EXPECT_EQ(background(w.get()), kGreen) << c.title;
    for (const QString& p : c.passwords) {
      QLineEdit* e = edit(w.get(), qPrintable(p));
      // setText works on a masked field as on any other; displayText gives what is drawn, here one
      // star for each of the three characters.
      e->setText("ab1");
      EXPECT_EQ(e->displayText(), "***") << c.title << " " << p.toStdString();
    }
    w->hide();
    for (const QString& f : c.fields) edit(w.get(), qPrintable(f))->setText("typed");
    w->show();  // emptied on every show
    for (const QString& f : c.fields) EXPECT_TRUE(edit(w.get(), qPrintable(f))->text().isEmpty()) << c.title;
    w->hide();
  }
}

TEST_F(Windows, PasswordsShowStarsUnderAStyledMainWindow) {
  QWidget main;
  // A style sheet on a parent reaches its child dialogs and changes the style they use. Qt asks
  // the style for its password character, so the stars must hold under this too.
  main.setStyleSheet("QPushButton { color: black; }");
  TForm2 dealerWindow(context(), &main);
  TForm4 apnWindow(context(), &main);
  for (QLineEdit* e : {edit(&dealerWindow, "Edit1"), edit(&dealerWindow, "Edit2"), edit(&apnWindow, "t2")}) {
    e->setText("ab1");
    EXPECT_EQ(e->displayText(), "***") << e->objectName().toStdString();
  }
}

TEST_F(Windows, BootWindowTakesItsColourWhenShown) {
  TForm6 w(context());
  // The colour must not be there after construction alone; the pair of checks pins the change to
  // the show.
  EXPECT_NE(w.palette().color(QPalette::Window), kGreen);
  w.show();
  EXPECT_EQ(background(&w), kGreen);
}

TEST_F(Windows, ExchangeButtonsAreOutOfReachWhileTheLinkIsBusy) {
  for (const WindowCase& c : RadioWindows()) {
    std::unique_ptr<QDialog> w(c.make(context()));
    {
      // Stands for an exchange started elsewhere. The inner block ends its life, and the buttons
      // must be enabled again straight after, with no event loop run in between.
      ExchangeLock other(link);
      for (const QString& b : c.exchangeButtons) EXPECT_FALSE(button(w.get(), qPrintable(b))->isEnabled()) << c.title;
    }
    for (const QString& b : c.exchangeButtons) EXPECT_TRUE(button(w.get(), qPrintable(b))->isEnabled()) << c.title;
  }
  // A window made while another exchange runs starts with them disabled too.
  ExchangeLock other(link);
  // Built while the lock is held, so the window has to ask for the link's state itself: the change
  // to busy came before it existed.
  TForm4 late(context());
  EXPECT_FALSE(button(&late, "Button1")->isEnabled());
}

TEST_F(Windows, ButtonsAreDisabledDuringTheirOwnExchangeOnly) {
  TForm4 w(context());
  w.show();
  edit(&w, "t1")->setText("cmnet");
  edit(&w, "t2")->setText("pw");
  QList<bool> enabledDuring;
  // Runs when the window reports its result. At that moment the buttons must still be disabled, so
  // the message comes before they are given back.
  sink.onShow = [&](const QString&) {
    enabledDuring << button(&w, "Button1")->isEnabled() << button(&w, "Button2")->isEnabled();
  };
  // click() returns only when the whole exchange is over, so the results can be checked on the
  // next lines without waiting.
  button(&w, "Button1")->click();
  EXPECT_EQ(sink.texts, QStringList{"写入成功!"});
  // Two entries in all: one message was shown, and both buttons were disabled at that time, not
  // just the one clicked.
  EXPECT_EQ(enabledDuring, (QList<bool>{false, false}));
  EXPECT_TRUE(button(&w, "Button1")->isEnabled());
  EXPECT_TRUE(button(&w, "Button2")->isEnabled());
}

TEST_F(Windows, ApnWindowWritesWhatItsFieldsHoldAndReadsBack) {
  TForm4 w(context());
  w.show();
  edit(&w, "t1")->setText(QStringLiteral("移动"));
  edit(&w, "t2")->setText("pw");
  button(&w, "Button1")->click();
  // The third write is the login: the command text followed by the dealer password that the
  // context supplied.
  EXPECT_EQ(link.writes().at(2), QByteArray("RKMB_DRX708219"));  // the main window's password
  // Hiding and showing again empties the fields, so the texts found below must have come from the
  // radio.
  w.hide();
  w.show();
  button(&w, "Button2")->click();
  EXPECT_EQ(edit(&w, "t1")->text(), QStringLiteral("移动"));
  EXPECT_EQ(edit(&w, "t2")->text(), "pw");
  EXPECT_EQ(sink.texts, QStringList({"写入成功!", "读取成功!"}));
}

TEST_F(Windows, GpsWindowReadFillsAllFourFields) {
  TForm5 w(context());
  w.show();
  edit(&w, "t9")->setText("1.2.3.4");
  edit(&w, "t10")->setText("80");
  // Written with a leading zero on purpose: the read below gives "123", so this field does not
  // come back letter for letter.
  edit(&w, "t11")->setText("0123");
  edit(&w, "t12")->setText("T1");
  button(&w, "Button1")->click();
  w.hide();
  w.show();
  button(&w, "Button2")->click();
  EXPECT_EQ(edit(&w, "t9")->text(), "1.2.3.4");
  EXPECT_EQ(edit(&w, "t10")->text(), "80");
  EXPECT_EQ(edit(&w, "t11")->text(), "123");
  EXPECT_EQ(edit(&w, "t12")->text(), "T1");
  EXPECT_EQ(sink.texts, QStringList({"写入成功!", "读取成功!"}));
}

TEST_F(Windows, DealerWindowLogsInWithItsOwnCurrentPassword) {
  // A context password that would fail the login, so success shows that the window took the
  // current password from Edit1.
  dealer = "not used";
  TForm2 w(context());
  w.show();
  edit(&w, "Edit1")->setText("708219");
  edit(&w, "Edit2")->setText("1234");
  button(&w, "Button1")->click();
  EXPECT_EQ(link.writes().at(2), QByteArray("RKMB_DRX708219"));
  EXPECT_EQ(sink.texts, QStringList{"修改成功!"});
  // Only the radio's password has changed; the one held by the main window is left as it was, as
  // the check on dealer below confirms.
  EXPECT_EQ(radio.dealerPassword(), "1234");
  EXPECT_EQ(edit(&w, "Edit1")->text(), "708219");  // kept after success
  EXPECT_EQ(dealer, "not used");

  // The change above made the radio's password 1234, so this login is refused. A failure empties
  // both fields, unlike the success before it.
  edit(&w, "Edit1")->setText("999999");  // wrong now
  button(&w, "Button1")->click();
  EXPECT_EQ(sink.texts.last(), "请检查串口与对讲机是否连接或者经销商密码错误!");
  EXPECT_TRUE(edit(&w, "Edit1")->text().isEmpty());
  EXPECT_TRUE(edit(&w, "Edit2")->text().isEmpty());
}

TEST_F(Windows, CancelDuringAChangeClosesOnceTheExchangeHasEnded) {
  TForm2 w(context());
  w.show();
  edit(&w, "Edit1")->setText("708219");
  edit(&w, "Edit2")->setText("1234");
  bool visibleAtMessage = false;
  // Called while the exchange waits. One write means the first command is out and the exchange is
  // still under way, which is when Cancel is pressed.
  link.onTurn = [&](qint64) {
    if (link.writes().size() == 1) button(&w, "Button2")->click();
  };
  sink.onShow = [&](const QString&) { visibleAtMessage = w.isVisible(); };
  button(&w, "Button1")->click();
  EXPECT_EQ(sink.texts, QStringList{"修改成功!"});
  // The change runs to its end in spite of Cancel, and the window is still there to show the
  // result. Only then does it close, with the port already closed.
  EXPECT_TRUE(visibleAtMessage);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(link.isOpen());
}

TEST_F(Windows, TypingRulesActOnTheEdits) {
  TForm4 w(context());
  w.show();
  w.activateWindow();
  // hasFocus() is true only in the active window, so the focus checks below would fail without
  // this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QLineEdit* t1 = edit(&w, "t1");
  QLineEdit* t2 = edit(&w, "t2");
  t1->setFocus();
  // Exactly full: the field holds 31 where a Chinese character counts as two. With 30 in it, "中"
  // would make 32 and is refused; with 29 it makes 31 and fits.
  t1->setText(QString(31, 'a'));
  t2->setText("old");
  QTest::keyClick(t1, Qt::Key_B);
  EXPECT_EQ(t1->text(), QString(31, 'a'));
  EXPECT_TRUE(t2->hasFocus());
  EXPECT_EQ(t2->selectedText(), "old");  // handed over as by Tab: the next key replaces it
  // The key is sent to t1 directly although t2 has the focus. Backspace has to work in a full
  // field, or it could not be shortened.
  QTest::keyClick(t1, Qt::Key_Backspace);
  EXPECT_EQ(t1->text(), QString(30, 'a'));

  // An input method's Chinese character that would cross the limit is refused whole.
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("中"));
  // Committed text arrives as an input method event and not as a key press, so the limit has to be
  // enforced on this path as well.
  QCoreApplication::sendEvent(t1, &commit);
  EXPECT_EQ(t1->text(), QString(30, 'a'));
  t1->setText(QString(29, 'a'));
  QInputMethodEvent fits;
  fits.setCommitString(QStringLiteral("中"));
  QCoreApplication::sendEvent(t1, &fits);
  EXPECT_EQ(t1->text(), QString(29, 'a') + QStringLiteral("中"));

  // Enter in a field never starts an exchange.
  QTest::keyClick(t2, Qt::Key_Return);
  EXPECT_TRUE(nothingSent());
  EXPECT_TRUE(sink.texts.isEmpty());
}

TEST_F(Windows, GpsPortFieldTurnsAKeyIntoABackspaceOverASelection) {
  TForm5 w(context());
  w.show();
  QLineEdit* t10 = edit(&w, "t10");
  t10->setText("8080");
  // Selects the last 0 of "8080". The letter A is not inserted but still removes the selection,
  // which leaves "808".
  t10->setSelection(3, 1);
  QTest::keyClick(t10, Qt::Key_A);
  EXPECT_EQ(t10->text(), "808");
  // With nothing selected, 1 and 2 are appended and x changes nothing: it neither appears nor
  // deletes the 2.
  QTest::keyClicks(t10, "12x");
  EXPECT_EQ(t10->text(), "80812");
}

TEST_F(Windows, GpsPortHandsOverToADeviceIdWhoseTextTheNextKeyReplaces) {
  TForm5 w(context());
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QLineEdit* t10 = edit(&w, "t10");
  QLineEdit* t11 = edit(&w, "t11");
  // Old text in the next field, to show how the focus arrives: selected, the 7 gives "7"; with the
  // cursor merely at the end it would give "ABC7".
  t11->setText("ABC");
  t10->setFocus();
  QTest::keyClicks(t10, "808012");  // the sixth digit is swallowed and moves the focus
  EXPECT_EQ(t10->text(), "80801");
  ASSERT_TRUE(t11->hasFocus());
  QTest::keyClick(t11, Qt::Key_7);
  EXPECT_EQ(t11->text(), "7");
}

TEST_F(Windows, DealerFieldsTakeSixCharacters) {
  TForm2 w(context());
  w.show();
  QLineEdit* e = edit(&w, "Edit1");
  // The dash is dropped and takes up no place, so c and d still fit as the fifth and sixth
  // characters; the 9 comes too late.
  QTest::keyClicks(e, "ab12-cd9");
  EXPECT_EQ(e->text(), "ab12cd");
}

// Dealers Tab to a button and press Enter; Space does the same, a held Enter
// presses once, and Enter in a field presses nothing (see TypingRulesActOnTheEdits).
TEST_F(Windows, EnterPressesTheFocusedButton) {
  for (const WindowCase& c : RadioWindows()) {
    std::unique_ptr<QDialog> w(c.make(context()));
    w->show();
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
      // The count runs on through the four key events for one button: 1, 2, 3, and still 3 after
      // the repeated Enter.
      QSignalSpy clicked(b, &QPushButton::clicked);
      b->setFocus();
      QTest::keyClick(b, Qt::Key_Return);
      EXPECT_EQ(clicked.count(), 1) << c.title << " " << b->text().toStdString();
      QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
      EXPECT_EQ(clicked.count(), 2) << c.title << " " << b->text().toStdString();
      QTest::keyClick(b, Qt::Key_Space);
      EXPECT_EQ(clicked.count(), 3) << c.title << " " << b->text().toStdString();
      // The last argument marks the event as an auto-repeat, which is how a held key differs from
      // a new press.
      QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
      QCoreApplication::sendEvent(b, &held);
      EXPECT_EQ(clicked.count(), 3) << c.title << " " << b->text().toStdString();
    }
  }
}

TEST_F(Windows, EnterOnCancelClosesTheDealerWindow) {
  TForm2 w(context());
  w.show();
  button(&w, "Button2")->setFocus();
  QTest::keyClick(button(&w, "Button2"), Qt::Key_Return);
  EXPECT_FALSE(w.isVisible());
}

// The width of a label that shows: a control drawn over its right part hides it.
qreal ShownWidth(const QLabel* label) {
  // QRect's right() is x + width - 1, hence the + 1. A label at x 10 and 60 wide ends at 70; a
  // field that starts at 50 on top of it leaves a shown width of 40.
  int right = label->geometry().right() + 1;
  for (const QWidget* other : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (other != label && !other->isHidden() && other->geometry().intersects(label->geometry()) &&
        other->x() > label->x())
      right = std::min(right, other->x());
  return right - label->x();
}

// A face that is not installed is left out of a font's list, the rest keep
// their order: the toolkit would look each missing one up at every new font.
TEST_F(Windows, FontsNameOnlyInstalledFacesInTheirOrder) {
  // Expects the two WenQuanYi faces on the test machine and 宋体 absent from it; the result keeps
  // the order asked for.
  EXPECT_EQ(InstalledFamilies({"宋体", "WenQuanYi Micro Hei Mono", "No Such Face", "WenQuanYi Micro Hei"}),
            QStringList({"WenQuanYi Micro Hei Mono", "WenQuanYi Micro Hei"}));
  EXPECT_TRUE(InstalledFamilies({"No Such Face"}).isEmpty());
  EXPECT_EQ(SongFont(16).families(), InstalledFamilies(QStringList{"宋体", "SimSun", "NSimSun"} + CjkFallbacks()));
}

// One list of stand-in fonts for every window, in which every caption shows whole
// ("APN名称:" lost its colon under its field in another font).
TEST_F(Windows, EveryWindowUsesTheOneFontListAndShowsItsCaptionsWhole) {
  std::vector<std::unique_ptr<QDialog>> windows;
  for (const WindowCase& c : RadioWindows()) windows.emplace_back(c.make(context()));
  // TForm3 takes other arguments and has no place in RadioWindows(), so it is added by hand to be
  // measured with the rest.
  windows.emplace_back(new TForm3({}, QString()));
  for (const auto& w : windows) {
    w->show();
    const QString title = w->windowTitle();
    for (QWidget* child : w->findChildren<QWidget*>()) {
      const QStringList families = child->font().families();
      const QStringList fallbacks = InstalledFamilies(CjkFallbacks());
      // Compares the tail of the list: with five families and three fallbacks, entries 2 to 4. A
      // control may name faces of its own first but must end with the shared ones.
      EXPECT_EQ(families.mid(families.size() - fallbacks.size()), fallbacks)
          << title.toStdString() << " " << child->objectName().toStdString();
    }
    // Advance widths are fractional while controls sit on whole pixels, so a caption may run over
    // by up to half a pixel.
    for (QLabel* label : w->findChildren<QLabel*>())
      EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(label->text()), ShownWidth(label) + 0.5)
          << title.toStdString() << " " << label->text().toStdString();
    w->hide();
  }
}

}  // namespace
