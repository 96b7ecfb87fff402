// The typing rules as the user meets them: real key presses and releases on the
// shown window, the focus moving along the IP fields, the 0~255 message.
#include "pages/main/main_input.h"
#include "main_window_fixture.h"

namespace pw::test {
namespace {

// Activate() follows the base set-up, so each test starts with an active window; Qt reports a
// focus widget only for one, and nearly every check here rests on focused().
class TypingTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Activate();
  }
};

TEST_F(TypingTest, AThirdDigitCarriesOnToTheNextNumberSelected) {
  field("t2")->setText("168");
  field("t1")->clear();
  field("t1")->setFocus(Qt::MouseFocusReason);
  // Two digits could still become a longer number, so the focus stays; the third digit below is
  // what moves it.
  Type("19");
  EXPECT_EQ(focused(), field("t1"));
  Type("2");
  EXPECT_EQ(field("t1")->text(), "192");
  EXPECT_EQ(focused(), field("t2"));
  // Arriving selects the old number, so the next digit replaces it instead of being refused as a
  // fourth.
  EXPECT_EQ(field("t2")->selectedText(), "168");
  // The whole address in one go, on into the account.
  Type("168" "1" "\r" "1" "\r");
  // The string is typed across four fields: 168 replaces the selected 168 and its third digit
  // carries on to t3, then 1 and Enter fill t3 and t4, the last Enter landing in t5.
  EXPECT_EQ(field("t2")->text(), "168");
  EXPECT_EQ(field("t3")->text(), "1");
  EXPECT_EQ(field("t4")->text(), "1");
  EXPECT_EQ(focused(), field("t5"));
  EXPECT_TRUE(sink.texts.isEmpty());
}

TEST_F(TypingTest, ANumberAbove255IsToldThenEmptiedAndKeepsTheFocus) {
  field("t1")->clear();
  field("t1")->setFocus(Qt::MouseFocusReason);
  QString shownWith;
  // The hook reads the field while the message is showing, which is the only moment that tells
  // whether the number was still there for the user to see.
  sink.onShow = [&](const QString&) { shownWith = field("t1")->text(); };
  Type("256");
  EXPECT_EQ(sink.texts, QStringList{mainpage::kOutOfRangeMessage});
  EXPECT_EQ(shownWith, "256") << "emptied only after the message is closed";
  EXPECT_EQ(field("t1")->text(), "");
  EXPECT_EQ(focused(), field("t1"));
}

TEST_F(TypingTest, DotAndEnterMoveOn) {
  field("t1")->clear();
  field("t1")->setFocus(Qt::MouseFocusReason);
  // Two digits do not carry on by themselves, so the move comes from the dot, which is not kept in
  // the text.
  Type("10.");
  EXPECT_EQ(field("t1")->text(), "10");
  EXPECT_EQ(focused(), field("t2"));
  EXPECT_EQ(field("t2")->selectedText(), "0");

  field("t3")->setFocus(Qt::MouseFocusReason);
  Type("\r");
  EXPECT_EQ(focused(), field("t4"));
  Type("\r");
  EXPECT_EQ(focused(), field("t5"));
}

// The address typed in one go, dots and all, as a dealer types it. A "." right
// after a full number moved the focus on is the separator already passed: it
// is dropped. The first key typed into a field showing "0" replaces the "0".
TEST_F(TypingTest, AnAddressTypedInOneGoLandsInItsFourFields) {
  const struct {
    const char* name;
    QStringList before;  // t1..t4
    bool clickFirst;     // into t1 with the mouse, else tabbed in (its text selected)
    const char* typed;
    QStringList after;
  } cases[] = {
      {"clicked into the first 0", {"0", "0", "0", "0"}, true, "121.40.12.34", {"121", "40", "12", "34"}},
      {"emptied first", {"", "", "", ""}, true, "192.168.1.10", {"192", "168", "1", "10"}},
      {"short numbers and zeros", {"0", "0", "0", "0"}, true, "10.0.0.1", {"10", "0", "0", "1"}},
      // A carried "." must not let its release pass the full "168" on.
      {"over full numbers", {"121", "168", "1", "1"}, false, "121.168.255.1", {"121", "168", "255", "1"}},
      {"no dots at all", {"0", "0", "0", "0"}, true, "1921680017", {"192", "168", "001", "7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const char* names[] = {"t1", "t2", "t3", "t4"};
    for (int i = 0; i < 4; ++i) field(names[i])->setText(c.before[i]);
    field("t5")->clear();
    field("t6")->setFocus(Qt::MouseFocusReason);
    if (c.clickFirst) {
      QTest::mouseClick(field("t1"), Qt::LeftButton);
      ASSERT_EQ(focused(), field("t1"));
      ASSERT_EQ(field("t1")->selectedText(), "") << "a click places the caret";
    } else {
      field("t1")->setFocus(Qt::TabFocusReason);
      field("t1")->selectAll();
    }
    Type(QString::fromLatin1(c.typed));
    QStringList after;
    for (const char* name : names) after << field(name)->text();
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(field("t5")->text(), "") << "nothing spills into the account";
    EXPECT_EQ(focused(), field("t4"));
    EXPECT_TRUE(sink.texts.isEmpty()) << sink.texts.join('|').toStdString();
  }
}

// The "." is dropped only as the very next key, and the "0" is replaced only
// by the first key after the focus came: what is typed after that keeps the
// rules as ever.
TEST_F(TypingTest, OnlyTheFirstKeyIsTreatedAsTheDealerMeantIt) {
  field("t1")->clear();
  field("t1")->setFocus(Qt::MouseFocusReason);
  Type("192");
  ASSERT_EQ(focused(), field("t2"));
  Type("..");
  EXPECT_EQ(field("t2")->text(), "0");
  EXPECT_EQ(focused(), field("t3")) << "a second dot is a dot of its own";

  field("t4")->setText("0");
  QTest::mouseClick(field("t4"), Qt::LeftButton);
  Type("05");
  EXPECT_EQ(field("t4")->text(), "05") << "the typed 0 is the dealer's, not the field's";

  field("t3")->setText("0");
  QTest::mouseClick(field("t3"), Qt::LeftButton);
  Key(Qt::Key_End);
  Type("\b7");
  EXPECT_EQ(field("t3")->text(), "7");
}

// Replacing the selection leaves at most one character, so the release does not find a full number
// and the focus stays. A letter still removes the selected 168 though it is not kept itself, and a
// dot over a selection is kept instead of moving on.
TEST_F(TypingTest, AWholeSelectedNumberIsTypedOverWithoutMovingOn) {
  const struct {
    const char* typed;
    const char* after;
  } cases[] = {{"7", "7"}, {"x", ""}, {".", "."}};
  for (const auto& c : cases) {
    field("t2")->setText("168");
    field("t2")->setFocus(Qt::MouseFocusReason);
    // Focus given by the mouse does not select the text, so the selection has to be made
    // explicitly.
    field("t2")->selectAll();
    Type(c.typed);
    EXPECT_EQ(field("t2")->text(), c.after) << c.typed;
    EXPECT_EQ(focused(), field("t2")) << c.typed;
  }
}

TEST_F(TypingTest, AFullNumberWithTheCaretRefusesAFourthDigitAndPassesTheFocusOn) {
  field("t2")->setText("168");
  field("t2")->setFocus(Qt::MouseFocusReason);
  // Passing false moves the caret to the end without selecting, so the key meets a full field and
  // has nothing to replace.
  field("t2")->end(false);
  EXPECT_EQ(field("t2")->selectedText(), "") << "a click places the caret";
  Type("7");
  EXPECT_EQ(field("t2")->text(), "168");
  EXPECT_EQ(focused(), field("t3")) << "any release in a full number moves on";
}

TEST_F(TypingTest, TabbingIntoAFullNumberPassesStraightThrough) {
  field("t2")->setText("168");
  field("t1")->setFocus(Qt::MouseFocusReason);
  // The press moves the focus from t1 to t2 and the release then arrives in t2, where a full
  // number sends it on to t3. One Tab therefore crosses two fields.
  Key(Qt::Key_Tab);
  EXPECT_EQ(focused(), field("t3"));
  EXPECT_EQ(field("t3")->selectedText(), "0");
}

TEST_F(TypingTest, AccountFullRefusesAndJumpsToThePassword) {
  field("t5")->setText(QString(15, u'a'));
  field("t5")->setFocus(Qt::MouseFocusReason);
  field("t5")->end(false);
  Type("1");
  EXPECT_EQ(field("t5")->text(), QString(15, u'a'));
  EXPECT_EQ(focused(), field("t6"));
  // The refused key moved the focus to t6, so it is brought back to show that Backspace still
  // works at the limit: 15 characters become 14.
  field("t5")->setFocus(Qt::MouseFocusReason);
  field("t5")->end(false);
  Type("\b");
  EXPECT_EQ(field("t5")->text(), QString(14, u'a'));
}

TEST_F(TypingTest, PasswordsStopAtTheirLimits) {
  field("t6")->setText(QString(15, u'x'));
  field("t6")->setFocus(Qt::MouseFocusReason);
  field("t6")->end(false);
  Type("y");
  EXPECT_EQ(field("t6")->text(), QString(15, u'x'));
  // Unlike the account, a full password refuses the key and keeps the focus.
  EXPECT_EQ(focused(), field("t6"));

  auto* edit1 = field("Edit1");
  edit1->setText("246810");
  edit1->setFocus(Qt::MouseFocusReason);
  edit1->end(false);
  Type("7");
  EXPECT_EQ(edit1->text(), "246810");
  // The limit of six counts what would remain: with everything selected, 5 replaces the six
  // digits. The refused "-" below also removes the selection, leaving the field empty.
  edit1->selectAll();
  Type("5");
  EXPECT_EQ(edit1->text(), "5");
  edit1->setText("246810");
  edit1->selectAll();
  Type("-");
  EXPECT_EQ(edit1->text(), "");
  EXPECT_EQ(focused(), edit1);
}

TEST_F(TypingTest, SpacesPunctuationAndChineseAreRefusedEverywhere) {
  w<QCheckBox>("CheckBox1")->setChecked(true);
  for (const char* name : {"t1", "t2", "t3", "t4", "t5", "t6", "t7", "Edit1"}) {
    // One character leaves room in each field and the caret selects nothing, so a refusal can come
    // only from the character typed, and the text must stay exactly as it was.
    field(name)->setText("1");
    field(name)->setFocus(Qt::MouseFocusReason);
    field(name)->end(false);
    Type(QStringLiteral(" ,中"));
    EXPECT_EQ(field(name)->text(), "1") << name;
  }
}

TEST_F(TypingTest, ShortcutsAndPastesAreNotTyping) {
  auto* t1 = field("t1");
  t1->setText("abc");  // as a paste would leave it
  t1->setFocus(Qt::MouseFocusReason);
  t1->end(false);
  // Their releases reach a field of three characters, which for a number would mean moving on; abc
  // is no number, so there is neither a move nor a message.
  Key(Qt::Key_Left);
  Key(Qt::Key_Shift);
  EXPECT_EQ(t1->text(), "abc") << "a three-character non-number is left as it is";
  EXPECT_EQ(focused(), t1);
  EXPECT_TRUE(sink.texts.isEmpty());
  QTest::keyClick(t1, Qt::Key_A, Qt::ControlModifier);  // select all: a shortcut, not a letter
  EXPECT_EQ(t1->selectedText(), "abc");
}

TEST_F(TypingTest, TypingGoesOnWhileAnExchangeWaits) {
  field("t6")->setText("pw");
  field("t5")->setText("ab");
  int turn = 0;
  link.onTurn = [&](qint64) {
    // Types on the first turn only; later turns of the same exchange leave the field alone.
    if (++turn != 1) return;
    field("t5")->setFocus(Qt::MouseFocusReason);
    field("t5")->end(false);
    Type("c.");  // the "." is refused as ever
  };
  w<QPushButton>("Button1")->click();
  EXPECT_EQ(field("t5")->text(), "abc");
  EXPECT_EQ(sink.texts, QStringList{msg::kWriteOk});
  // Typed before the frame was built: the frame carries it.
  EXPECT_EQ(radio.memory().mid(0x20, 4), QByteArray("\x03" "abc", 4));
}

TEST_F(TypingTest, AFieldChangedDuringTheWriteIsWrittenAgainInTheNextAttempt) {
  field("t6")->setText("pw");
  field("t5")->setText("ab");
  bool typed = false;
  link.onTurn = [&](qint64) {
    // Once the main write has gone out, before the read-back is compared.
    if (typed || link.writes().isEmpty() || !link.writes().last().startsWith("W")) return;
    // Set once so that the next attempt finds the screen unchanged and its read-back can match.
    typed = true;
    field("t5")->setFocus(Qt::MouseFocusReason);
    field("t5")->end(false);
    Type("c");
  };
  w<QPushButton>("Button1")->click();
  EXPECT_TRUE(typed);
  EXPECT_EQ(link.opens(), 2) << "the read-back no longer matched the screen";
  EXPECT_EQ(sink.texts, QStringList{msg::kWriteOk});
  // A length byte of 3 comes before the text. The literal is split because the letters abc are hex
  // digits and would otherwise be read as part of the escape.
  EXPECT_EQ(radio.memory().mid(0x20, 4), QByteArray("\x03" "abc", 4));
}

}  // namespace
}  // namespace pw::test
