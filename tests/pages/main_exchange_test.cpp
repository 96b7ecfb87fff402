/*
 * Runs WriteMain and ReadMain over a virtual link to a simulated radio and checks frames, waits,
 * messages, gauge steps and the radio's memory. The fixture stands in for the window: its hooks
 * supply the screen values, record gauge moves and displays, and switch a button off and on. Tests
 * prepare faults beforehand or change the screen or radio in the middle of an exchange through
 * link.onTurn. That is how retries, fresh reads of the fields and overlapping calls are exercised.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "link/frames.h"
#include "pages/main/main_exchange.h"
#include "pages/main/main_gauge.h"
#include "support/virtual_link.h"
#include "support/hex.h"
#include "support/recording_sink.h"

using namespace pw;
using namespace pw::mainpage;
using pw::test::Hex;

namespace {

class MainExchange : public ::testing::Test {
 protected:
  MainExchange() {
    screen.ip = {"192", "168", "1", "1"};
    screen.account = "1001";
    screen.password = "pw";
    screen.dealerPassword = "708219";
    // Returns the screen as it is at the moment of the call, so a change made while an exchange
    // waits is seen the next time it asks.
    hooks.values = [this] { return screen; };
    // The window's gauge, as it follows the exchange's steps.
    hooks.events = [this](const ExchangeEvent& e) {
      // Not every event moves the gauge. A new maximum is logged as "max4" and a position as "4",
      // which keeps the two apart in one list.
      if (const auto move = GaugeFor(e))
        gauge.append(move->what == GaugeMove::What::Maximum ? QStringLiteral("max%1").arg(move->to)
                                                            : QString::number(move->to));
    };
    hooks.show = [this](const MainDisplay& d) { shown = d; };
    hooks.begin = [this] { buttonEnabled = false; };
    hooks.end = [this] { buttonEnabled = true; };
  }
  Outcome Write() { return WriteMain(link, messages, "/dev/ttyS0", hooks); }
  Outcome Read() { return ReadMain(link, messages, "/dev/ttyS0", hooks); }

  // Declared before the link, which is constructed from it and so must be destroyed first.
  sim::Radio radio;
  sim::VirtualLink link{radio};
  test::RecordingSink messages;
  MainValues screen;
  MainPageHooks hooks;
  QStringList gauge;
  std::optional<MainDisplay> shown;
  bool buttonEnabled = true;
};

const QByteArray kLogin = "RKMB_DRX708219";

}  // namespace

TEST_F(MainExchange, WriteSendsTheRegionThenReadsItBack) {
  EXPECT_EQ(Write(), Outcome::Ok);
  const QByteArray data = MainWriteData(screen);
  // The region goes out as one frame at 0x0010. The read-back asks for 0x40 bytes, more than were
  // written, because the dealer password at 0x0048 has a frame of its own.
  EXPECT_EQ(link.writes(), (QList<QByteArray>{"ATE0\r", "ATE0\r", kLogin, frames::Write(0x0010, data),
                                              Hex("52 00 10 40")}));
  EXPECT_EQ(link.waits(), (QList<int>{100, 600, 600, 500, 500, 500}));
  EXPECT_EQ(messages.texts, QStringList{msg::kWriteOk});
  EXPECT_EQ(gauge, (QStringList{"max4", "0", "1", "3", "4", "0"}));
  // 49 bytes from 0x0010 end at 0x0040, the switch.
  EXPECT_EQ(radio.memory().mid(0x10, 49), data);
  EXPECT_FALSE(link.isOpen());
  EXPECT_TRUE(buttonEnabled);
}

TEST_F(MainExchange, WriteWithANewDealerPasswordJudgesTheSecondFrame) {
  screen.setNewDealerPassword = true;
  screen.newDealerPassword = "abc";
  EXPECT_EQ(Write(), Outcome::Ok);
  // Index 4 follows two ATE0 lines, the login and the region. The count 04 is the length byte 03
  // plus the three characters of abc.
  EXPECT_EQ(link.writes().at(4), Hex("57 00 48 04 03 61 62 63"));
  EXPECT_EQ(link.waits(), (QList<int>{100, 600, 600, 500, 500, 500, 500}));
  EXPECT_EQ(radio.dealerPassword(), "abc");
  EXPECT_EQ(messages.texts, QStringList{msg::kWriteOk});
}

TEST_F(MainExchange, RefusesBeforeSendingAnything) {
  struct Case { const char* what; std::function<void(MainValues&)> change; QString message; };
  // An empty message here means the wording is not compared, just that exactly one message
  // appears. Those cases are texts too long for their fields, such as 16 bytes in the account.
  const Case cases[] = {
      {"no dealer password", [](MainValues& v) { v.dealerPassword.clear(); }, msg::kWriteNeedsFields},
      {"an empty IP part", [](MainValues& v) { v.ip[2].clear(); }, msg::kWriteNeedsFields},
      {"no account password", [](MainValues& v) { v.password.clear(); }, msg::kWriteNeedsFields},
      {"new password asked but empty", [](MainValues& v) { v.setNewDealerPassword = true; }, msg::kWriteNeedsFields},
      {"pasted account of 16 bytes", [](MainValues& v) { v.account = "1234567890123456"; }, {}},
      {"pasted new password of 8 bytes",
       [](MainValues& v) { v.setNewDealerPassword = true; v.newDealerPassword = "12345678"; }, {}},
  };
  for (const Case& c : cases) {
    MainValues saved = screen;
    c.change(screen);
    messages.texts.clear();
    EXPECT_EQ(Write(), Outcome::Refused) << c.what;
    ASSERT_EQ(messages.texts.size(), 1) << c.what;
    if (!c.message.isEmpty()) {
      EXPECT_EQ(messages.texts.first(), c.message) << c.what;
    }
    EXPECT_TRUE(link.events().isEmpty()) << c.what;
    EXPECT_TRUE(buttonEnabled) << c.what;
    // Undoes the change, so the next case starts from complete values.
    screen = saved;
  }
  EXPECT_EQ(WriteMain(link, messages, "", hooks), Outcome::Refused);
  EXPECT_EQ(messages.texts.last(), msg::kWriteNeedsFields);
}

TEST_F(MainExchange, AnEmptyAccountIsWrittenWithCountZeroAndVerifies) {
  screen.account.clear();
  EXPECT_EQ(Write(), Outcome::Ok);
  // Account is the one text that may be left empty: its length byte at 0x0020 becomes 0 and the
  // comparison accepts that.
  EXPECT_EQ(radio.memory().at(0x20), char(0));
}

TEST_F(MainExchange, NoRadioTriesThreeTimesThenSaysSoOnce) {
  link.setRadioAttached(false);
  EXPECT_EQ(Write(), Outcome::LoginFailed);
  EXPECT_EQ(link.opens(), 3);
  EXPECT_EQ(messages.texts, QStringList{msg::kLoginFailed});
  // The maximum is set once, then each of the three attempts puts the gauge back to 0.
  EXPECT_EQ(gauge, (QStringList{"max4", "0", "0", "0"}));
}

TEST_F(MainExchange, APortInUseStopsAtOnce) {
  link.setOpenError("busy");
  EXPECT_EQ(Write(), Outcome::PortError);
  EXPECT_EQ(messages.texts, QStringList{msg::kPortInUse});
  EXPECT_TRUE(link.writes().isEmpty());
  EXPECT_TRUE(buttonEnabled);
}

TEST_F(MainExchange, AReadBackThatFailsTwiceThenPassesShowsOnlySuccess) {
  radio.faults().readLengthDelta = 1;
  link.onTurn = [&](qint64) {
    const auto w = link.writes();
    // The login begins with R as well but is 14 bytes long, so the size is what picks out the read
    // frames.
    const auto reads = std::count_if(w.begin(), w.end(), [](const QByteArray& f) { return f.size() == 4 && f.startsWith('R'); });
    if (reads == 2) radio.faults().readLengthDelta = 0;
  };
  // The radio answers the first two read-backs one byte long; the third is whole.
  EXPECT_EQ(Write(), Outcome::Ok);
  EXPECT_EQ(link.opens(), 3);
  // The two failed attempts leave no message behind.
  EXPECT_EQ(messages.texts, QStringList{msg::kWriteOk});
}

TEST_F(MainExchange, AMismatchInEveryAttemptFailsAndLeavesTheGaugeAtThree) {
  radio.faults().readLengthDelta = -1;  // 134 characters: a mismatch, nothing decoded
  EXPECT_EQ(Write(), Outcome::Unverified);
  EXPECT_EQ(link.opens(), 3);
  EXPECT_EQ(messages.texts, QStringList{msg::kWriteFailed});
  // A successful write goes on from 3 to 4 and then 0; a failed comparison stops before both.
  EXPECT_EQ(gauge.last(), "3");
}

TEST_F(MainExchange, UnacknowledgedWritesFailWithTheGaugeBackAtZero) {
  radio.faults().withholdWriteAck = true;
  EXPECT_EQ(Write(), Outcome::Unverified);
  EXPECT_EQ(messages.texts, QStringList{msg::kWriteFailed});
  // Without the acknowledgement no read-back is reached, so the gauge does not stop at 3 as it
  // does after a mismatch.
  EXPECT_EQ(gauge.last(), "0");
}

TEST_F(MainExchange, AFieldChangedDuringTheWriteFailsThatAttemptAndTheNextWritesTheNewText) {
  link.onTurn = [&](qint64) {
    // The fourth frame is the region, so 1001 is already sent. The comparison then uses the
    // screen's 2002 and fails, and the second attempt writes 2002.
    if (link.writes().size() == 4) screen.account = "2002";  // typed while the write waits
  };
  EXPECT_EQ(Write(), Outcome::Ok);
  EXPECT_EQ(link.opens(), 2);
  EXPECT_EQ(radio.memory().mid(0x21, 4), "2002");
  EXPECT_EQ(messages.texts, QStringList{msg::kWriteOk});
}

TEST_F(MainExchange, AValuePastedDuringTheWriteThatNoLongerFitsIsNeverSent) {
  link.onTurn = [&](qint64) {
    if (link.writes().size() == 3) screen.account = "1234567890123456";  // pasted during the login wait
  };
  EXPECT_EQ(Write(), Outcome::Refused);
  // The values are fetched and checked again after the login, so the write stops with the two ATE0
  // lines and the login as the only frames sent.
  EXPECT_EQ(link.writes().size(), 3);
  EXPECT_FALSE(link.isOpen());
  EXPECT_EQ(messages.texts.size(), 1);
}

TEST_F(MainExchange, ReadFillsTheFields) {
  ASSERT_EQ(Write(), Outcome::Ok);
  // Drops the traces of the preparing write, so the lists below hold the read's own frames, steps
  // and messages.
  link.clearEvents();
  gauge.clear();
  messages.texts.clear();
  EXPECT_EQ(Read(), Outcome::Ok);
  EXPECT_EQ(link.writes(), (QList<QByteArray>{"ATE0\r", "ATE0\r", kLogin, Hex("52 00 10 40")}));
  EXPECT_EQ(link.waits(), (QList<int>{100, 600, 600, 500, 600}));
  EXPECT_EQ(messages.texts, QStringList{msg::kReadOk});
  EXPECT_EQ(gauge, (QStringList{"max3", "1", "3", "0"}));
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->account, "1001");
  // The write above sent no new password, so this comes from the radio's memory.
  EXPECT_EQ(shown->dealerPassword, "708219");
}

TEST_F(MainExchange, ReadOfAWrongLengthFailsThreeTimesAndChangesNothing) {
  radio.faults().readLengthDelta = 1;
  EXPECT_EQ(Read(), Outcome::Failed);
  EXPECT_EQ(link.opens(), 3);
  EXPECT_EQ(messages.texts, QStringList{msg::kReadFailed});
  EXPECT_FALSE(shown.has_value());
}

TEST_F(MainExchange, ReadNeedsAPortAndADealerPasswordAndLeavesTheButtonAlone) {
  screen.dealerPassword.clear();
  buttonEnabled = true;
  bool touched = false;
  // Replaces the fixture's hook to record a call: a refused read must end before begin.
  hooks.begin = [&] { touched = true; };
  EXPECT_EQ(Read(), Outcome::Refused);
  EXPECT_EQ(messages.texts, QStringList{msg::kReadNeedsPassword});
  EXPECT_FALSE(touched);
  EXPECT_TRUE(link.events().isEmpty());
}

TEST_F(MainExchange, AReadCannotStartWhileAWriteRuns) {
  // Starts as Ok so that the test fails if the nested call never happens.
  Outcome inner = Outcome::Ok;
  link.onTurn = [&](qint64) {
    // Calls back into the page from inside the running write. The nested read returns Busy without
    // a message, and the write goes on undisturbed.
    if (link.writes().size() == 1) inner = Read();  // "读取" pressed during the write's wait
  };
  EXPECT_EQ(Write(), Outcome::Ok);
  EXPECT_EQ(inner, Outcome::Busy);
  EXPECT_EQ(messages.texts, QStringList{msg::kWriteOk});
}
