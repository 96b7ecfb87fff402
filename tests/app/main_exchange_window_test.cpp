// The main settings written and read through the window's buttons on the
// simulated radio: what is sent, what is shown, how the gauge moves.
#include <map>
#include "main_window_fixture.h"
#include "support/hex.h"
#include "host/settings.h"

namespace pw::test {
namespace {

// Adds two traces to the fixture: the values the gauge passes through, and the gauge's value at
// the moment a message is shown. Together they fix the order of gauge steps and messages.
class MainExchangeWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // QProgressBar emits valueChanged only when the value really changes, so setting the value it
    // already has leaves no entry in the list.
    QObject::connect(w<QProgressBar>("Gauge1"), &QProgressBar::valueChanged,
                     [this](int v) { gauge << v; });
    // Entries read "text:value". A test that sets its own onShow replaces this one and gets no
    // gaugeAtMessage.
    sink.onShow = [this](const QString& text) {
      gaugeAtMessage << text + ":" + QString::number(w<QProgressBar>("Gauge1")->value());
    };
  }
  void FillAddress(const char* a, const char* b, const char* c, const char* d) {
    field("t1")->setText(a);
    field("t2")->setText(b);
    field("t3")->setText(c);
    field("t4")->setText(d);
  }
  QList<int> gauge;
  QStringList gaugeAtMessage;
};

TEST_F(MainExchangeWindowTest, WriteStoresTheWindowsValuesAndShowsItsSteps) {
  FillAddress("192", "168", "1", "1");
  field("t6")->setText("pw");
  w<QRadioButton>("RadioButton1")->setChecked(true);
  // The value 2 makes the reset visible: from 0, going to 0 would emit nothing. The list is
  // cleared afterwards so that the 2 itself is not in it.
  w<QProgressBar>("Gauge1")->setValue(2);  // left over: each attempt starts again at 0
  gauge.clear();

  w<QPushButton>("Button1")->click();

  EXPECT_EQ(sink.texts, QStringList{msg::kWriteOk});
  EXPECT_EQ(Spaced(radio.memory().mid(0x10, 16)), "0B 31 39 32 2E 31 36 38 2E 31 2E 31 FF FF FF FF");
  EXPECT_EQ(Spaced(radio.memory().mid(0x20, 16)), Spaced(Hex("00") + QByteArray(15, '\xFF')))
      << "an empty account is written with the count 0";
  // The same count-then-text layout: 2 for "pw". The hex escape ends at the p, which is no hex
  // digit.
  EXPECT_EQ(radio.memory().mid(0x30, 3), QByteArray("\x02pw"));
  EXPECT_EQ(radio.memory().at(0x40), 0x01);
  EXPECT_EQ(w<QProgressBar>("Gauge1")->maximum(), 4);
  // The first 0 is the reset from the left-over 2, and the step from 1 goes straight to 3. The
  // last 0 comes after the message, which still saw 4.
  EXPECT_EQ(gauge, (QList<int>{0, 1, 3, 4, 0}));
  EXPECT_EQ(gaugeAtMessage, QStringList{msg::kWriteOk + ":4"});
}

TEST_F(MainExchangeWindowTest, WriteWithANewDealerPasswordStoresItButKeepsEdit1) {
  FillAddress("10", "0", "0", "1");
  field("t6")->setText("pw");
  w<QCheckBox>("CheckBox1")->setChecked(true);
  field("t7")->setText("135790");

  w<QPushButton>("Button1")->click();

  EXPECT_EQ(sink.texts, QStringList{msg::kWriteOk});
  EXPECT_EQ(radio.dealerPassword(), "135790");
  // A fresh simulated radio supplies the password the field began with, so Edit1 must still hold
  // the old one although this radio now has 135790.
  EXPECT_EQ(field("Edit1")->text().toLatin1(), sim::Radio().dealerPassword());
}

TEST_F(MainExchangeWindowTest, WriteRefusesWithEmptyFieldsAndSendsNothing) {
  field("t6")->setText("");
  w<QPushButton>("Button1")->click();
  EXPECT_EQ(sink.texts, QStringList{msg::kWriteNeedsFields});
  EXPECT_TRUE(link.writes().isEmpty());
  EXPECT_TRUE(w<QPushButton>("Button1")->isEnabled());
}

// The address stays empty here, and the write still gets as far as the login. Each of the three
// attempts opens the port anew, hence three opens but one message.
TEST_F(MainExchangeWindowTest, WrongDealerPasswordFailsAfterThreeAttemptsWithTheGaugeAtZero) {
  field("t6")->setText("pw");
  field("Edit1")->setText("000000");
  w<QPushButton>("Button1")->click();
  EXPECT_EQ(sink.texts, QStringList{msg::kLoginFailed});
  EXPECT_EQ(link.opens(), 3);
  EXPECT_EQ(w<QProgressBar>("Gauge1")->value(), 0);
}

TEST_F(MainExchangeWindowTest, ReadFillsTheFields) {
  FillAddress("192", "168", "1", "1");
  field("t5")->setText("acct");
  field("t6")->setText("pw");
  w<QRadioButton>("RadioButton1")->setChecked(true);
  w<QPushButton>("Button1")->click();
  ASSERT_EQ(sink.texts, QStringList{msg::kWriteOk});
  // The password is carried across the Button3 click and put back before the read, so the login
  // does not depend on what that button leaves in Edit1. RadioButton2 is chosen so that finding
  // RadioButton1 checked later proves the read set it.
  const QString password = field("Edit1")->text();
  w<QPushButton>("Button3")->click();
  w<QRadioButton>("RadioButton2")->setChecked(true);
  field("Edit1")->setText(password);
  sink.texts.clear();
  gauge.clear();
  gaugeAtMessage.clear();

  w<QPushButton>("Button2")->click();

  EXPECT_EQ(sink.texts, QStringList{msg::kReadOk});
  const QStringList expected{"192", "168", "1", "1", "acct", "pw"};
  const char* names[] = {"t1", "t2", "t3", "t4", "t5", "t6"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(field(names[i])->text(), expected[i]) << names[i];
  EXPECT_TRUE(w<QRadioButton>("RadioButton1")->isChecked());
  EXPECT_EQ(w<QProgressBar>("Gauge1")->maximum(), 3);
  // No leading 0, unlike after the left-over 2 above: the write ended with the gauge at 0, so a
  // reset changes nothing and emits nothing.
  EXPECT_EQ(gauge, (QList<int>{1, 3, 0}));
  EXPECT_EQ(gaugeAtMessage, QStringList{msg::kReadOk + ":3"});
}

TEST_F(MainExchangeWindowTest, ReadPutsAStoredDealerPasswordThatDiffersIntoEdit1) {
  // The user types over Edit1 after the login went out; the radio's own wins.
  int turn = 0;
  link.onTurn = [&](qint64) {
    if (++turn == 4) field("Edit1")->setText("999999");
  };
  w<QPushButton>("Button2")->click();
  ASSERT_EQ(sink.texts, QStringList{msg::kReadOk});
  EXPECT_EQ(field("Edit1")->text().toLatin1(), radio.dealerPassword());
  EXPECT_EQ(field("Edit1")->echoMode(), QLineEdit::Password);

  // Seven characters is more than a read shows: Edit1 is emptied.
  radio.setDealerPassword("1234567");
  // The field must match the radio's new password, or the login would fail before the read could
  // show anything.
  field("Edit1")->setText("1234567");
  sink.texts.clear();
  link.onTurn = nullptr;
  w<QPushButton>("Button2")->click();
  ASSERT_EQ(sink.texts, QStringList{msg::kReadOk});
  EXPECT_EQ(field("Edit1")->text(), "");
}

TEST_F(MainExchangeWindowTest, ReadWithoutAPortRefuses) {
  // SetUp built the window while the two ports were listed, so it is built again with the empty
  // list. The refusal is the same message as for a missing password.
  ports.names.clear();
  Build();
  w<QPushButton>("Button2")->click();
  EXPECT_EQ(sink.texts, QStringList{msg::kReadNeedsPassword});
  EXPECT_TRUE(link.writes().isEmpty());
}

TEST_F(MainExchangeWindowTest, ARefusedReadLeavesItsButtonAlone) {
  // Focus can only be checked in an active window. A widget that is disabled while it has the
  // focus loses it, so a button still focused at the end, and enabled during the message, was left
  // alone.
  Activate();
  field("Edit1")->clear();
  auto* button = w<QPushButton>("Button2");
  button->setFocus();
  bool enabledDuringMessage = false;
  sink.onShow = [&](const QString&) { enabledDuringMessage = button->isEnabled(); };
  button->click();
  EXPECT_EQ(sink.texts, QStringList{msg::kReadNeedsPassword});
  EXPECT_TRUE(enabledDuringMessage);
  EXPECT_TRUE(button->hasFocus());
}

// While any exchange holds the link, nothing in the main window can start
// another one or open a window that would hold its waits.
TEST_F(MainExchangeWindowTest, EveryExchangeAndWindowButtonWaitsWhileTheLinkIsBusy) {
  const char* buttons[] = {"Button1", "Button2", "Button4", "Button5", "Button6", "Button7"};
  std::map<QString, bool> duringWrite;
  link.onTurn = [&](qint64) {
    if (link.writes().size() == 1)
      for (const char* b : buttons) duringWrite[b] = w<QPushButton>(b)->isEnabled();
  };
  w<QPushButton>("Button1")->click();
  for (const char* b : buttons) {
    EXPECT_FALSE(duringWrite[b]) << b;
    EXPECT_TRUE(w<QPushButton>(b)->isEnabled()) << b;
  }
}

}  // namespace
}  // namespace pw::test

namespace pw::test {
namespace {

// With link/timing=quick the main window's write and read do what they do
// with the whole waits (the same commands, messages, gauge steps and fields),
// only sooner.
TEST_F(MainExchangeWindowTest, QuickTimingWritesAndReadsAsTheWholeWaitsDo) {
  radio.setAnswerTimes({30, 60, 5, 11});
  QList<QByteArray> fixedWrites;
  qint64 fixedTook = 0;
  // "fixed" has to come first: its writes and its duration are the measure for "quick".
  for (const char* timing : {"fixed", "quick"}) {
    SCOPED_TRACE(timing);
    settings.setValue(QLatin1String(host::kLinkTimingKey), QLatin1String(timing));
    link.setTiming(host::LinkTiming(settings));
    // Forgets the earlier pass's traffic, so writes() below holds this pass alone and the two
    // lists can be compared whole.
    link.clearEvents();
    const qint64 began = link.now();
    sink.texts.clear();
    w<QProgressBar>("Gauge1")->setValue(2);  // each exchange starts it again at 0
    gauge.clear();
    FillAddress("192", "168", "1", "1");
    field("t5")->setText("acct");
    field("t6")->setText("pw");
    w<QRadioButton>("RadioButton1")->setChecked(true);
    w<QPushButton>("Button1")->click();
    EXPECT_EQ(Spaced(radio.memory().mid(0x10, 12)), "0B 31 39 32 2E 31 36 38 2E 31 2E 31");
    const QString password = field("Edit1")->text();
    w<QPushButton>("Button3")->click();
    w<QRadioButton>("RadioButton2")->setChecked(true);
    field("Edit1")->setText(password);
    w<QPushButton>("Button2")->click();

    EXPECT_EQ(sink.texts, (QStringList{msg::kWriteOk, msg::kReadOk}));
    // The write gives 0, 1, 3, 4, 0 and the read 1, 3, 0; the read's own start at 0 emits nothing,
    // since the gauge is there already.
    EXPECT_EQ(gauge, (QList<int>{0, 1, 3, 4, 0, 1, 3, 0}));
    QStringList fields;
    for (const char* name : {"t1", "t2", "t3", "t4", "t5", "t6"}) fields << field(name)->text();
    EXPECT_EQ(fields, (QStringList{"192", "168", "1", "1", "acct", "pw"}));
    // An empty list marks the first pass. Time is taken from the link's own clock, so the
    // comparison is of the exchanges' waits and not of how fast the test runs.
    if (fixedWrites.isEmpty()) {
      fixedWrites = link.writes();
      fixedTook = link.now() - began;
    } else {
      EXPECT_EQ(link.writes(), fixedWrites);
      EXPECT_LT(link.now() - began, fixedTook);
    }
  }
}

}  // namespace
}  // namespace pw::test
