/*
 * Runs the dealer password change against a simulated radio, then checks its two pure parts alone:
 * the judging of the read-back text and the key filter of the password fields. In the exchange
 * tests the fixture supplies link, radio and sink, and change() passes hooks that hand over the
 * values and empty them. A test sets the values or a radio fault first, calls change(), then
 * compares the outcome, the messages shown, the bytes sent and the link state.
 */
#include <gtest/gtest.h>

#include "pages/dealer/dealer_exchange.h"
#include "pages/dealer/dealer_input.h"
#include "radio_fixture.h"

using namespace pw;
using namespace pw::dealer;
using pw::test::Hex;
using pw::test::LoginHex;
using pw::test::ReplyText;

namespace {

class DealerExchange : public test::RadioFixture {
 protected:
  DealerValues values{"708219", "abc"};
  int cleared = 0;
  QList<bool> openWhileShown;

  void SetUp() override {
    // Samples the link at the moment a message appears, because by the time change() returns the
    // link is closed again and the order could not be seen.
    sink.onShow = [this](const QString&) { openWhileShown << link.isOpen(); };
  }
  Outcome change(const QString& port = QStringLiteral("COM3")) {
    // The first hook reads the member when it is called, so a test can assign new values before
    // change(). The second counts its calls and really empties the values, so a test that
    // continues after a refused login has to set them again.
    return ChangeDealerPassword(link, sink, port, {[this] { return values; }, [this] {
                                                     ++cleared;
                                                     values = {};
                                                   }});
  }
};

TEST_F(DealerExchange, ChangeLogsInWithThisWindowsPasswordWritesAndReadsBack) {
  EXPECT_EQ(change(), Outcome::Ok);
  // Write 4 bytes at 0x0048: the count 03, then 61 62 63 for "abc". The second frame reads back 8
  // bytes from the same address.
  const QStringList frames = {"57 00 48 04 03 61 62 63", "52 00 48 08"};
  EXPECT_EQ(sentHex(), LoginHex("708219") + frames);
  EXPECT_EQ(link.waits(), (QList<int>{100, 600, 600, 400, 400, 400}));
  EXPECT_EQ(sink.texts, QStringList{"修改成功!"});
  EXPECT_EQ(radio.dealerPassword(), "abc");
  // Only count + text change: the tail of the old password stays.
  EXPECT_EQ(memory(0x48, 8), Hex("03 61 62 63 32 31 39 FF"));
  EXPECT_FALSE(link.isOpen());
}

TEST_F(DealerExchange, EveryOutcomeIsShownWhileTheLinkIsOpenThenItCloses) {
  EXPECT_EQ(change(), Outcome::Ok);
  EXPECT_EQ(openWhileShown, QList<bool>{true});
  EXPECT_FALSE(link.isOpen());
  EXPECT_EQ(link.events().last().kind, sim::VirtualLink::Event::Close);

  // Refused login: message, then the fields are emptied, then the link closes.
  openWhileShown.clear();
  sink.texts.clear();
  // The first change left "abc" as the radio's password, so 000000 is refused at login.
  values = {"000000", "abc"};
  sink.onShow = [this](const QString&) {
    openWhileShown << link.isOpen();
    EXPECT_EQ(cleared, 0);
  };
  EXPECT_EQ(change(), Outcome::LoginFailed);
  EXPECT_EQ(sink.texts, QStringList{"请检查串口与对讲机是否连接或者经销商密码错误!"});
  EXPECT_EQ(openWhileShown, QList<bool>{true});
  EXPECT_EQ(cleared, 1);
  EXPECT_FALSE(link.isOpen());
}

TEST_F(DealerExchange, OneAttemptOnly) {
  struct Case { const char* what; std::function<void(sim::Radio&)> fault; Outcome outcome; QString message; };
  // A reply carries 4 bytes ahead of the 8 data bytes, 24 hex characters in all, so one byte more
  // or less gives 26 or 22.
  const Case cases[] = {
      {"no login", [](sim::Radio& r) { r.faults().silent = true; }, Outcome::LoginFailed,
       "请检查串口与对讲机是否连接或者经销商密码错误!"},
      {"write not acknowledged", [](sim::Radio& r) { r.faults().withholdWriteAck = true; },
       Outcome::Unverified, "修改失败!"},
      {"read-back 26 characters", [](sim::Radio& r) { r.faults().readLengthDelta = 1; },
       Outcome::Unverified, "修改失败!"},
      {"read-back 22 characters", [](sim::Radio& r) { r.faults().readLengthDelta = -1; },
       Outcome::Unverified, "修改失败!"},
  };
  for (const Case& c : cases) {
    // Fresh objects hide the fixture's, so a fault or an opens() count does not carry over into
    // the next case.
    sim::Radio radio;
    sim::VirtualLink link(radio);
    test::RecordingSink sink;
    QList<bool> open;
    sink.onShow = [&](const QString&) { open << link.isOpen(); };
    c.fault(radio);
    EXPECT_EQ(ChangeDealerPassword(link, sink, "COM3", {[] { return DealerValues{"708219", "abc"}; }, {}}),
              c.outcome)
        << c.what;
    EXPECT_EQ(link.opens(), 1) << c.what;
    EXPECT_EQ(sink.texts, QStringList{c.message}) << c.what;
    EXPECT_EQ(open, QList<bool>{true}) << c.what;
    EXPECT_FALSE(link.isOpen()) << c.what;
  }
}

TEST_F(DealerExchange, FieldsAreKeptAfterAFailedWrite) {
  radio.faults().withholdWriteAck = true;
  EXPECT_EQ(change(), Outcome::Unverified);
  EXPECT_EQ(cleared, 0);
}

TEST_F(DealerExchange, EmptyFieldsSendNothing) {
  for (const DealerValues& v : {DealerValues{"", "abc"}, DealerValues{"708219", ""}}) {
    values = v;
    EXPECT_EQ(change(), Outcome::Refused);
  }
  EXPECT_EQ(sink.texts, QStringList(2, "经销商密码不能为空!"));
  EXPECT_TRUE(nothingSent());
}

// The region holds 8 bytes, one of them the count, which leaves seven for text; "12345678" would
// need nine.
TEST_F(DealerExchange, PastedPasswordThatDoesNotFitIsRefusedBeforeSending) {
  for (const char* tooLong : {"12345678", "abcdefghijk"}) {
    link.clearEvents();
    sink.texts.clear();
    values = {"708219", tooLong};
    EXPECT_EQ(change(), Outcome::Refused);
    ASSERT_EQ(sink.texts.size(), 1);
    EXPECT_TRUE(sink.texts[0].contains("新密码")) << sink.texts[0].toStdString();
    EXPECT_TRUE(nothingSent());
  }
  values = {"708219", "1234567"};  // seven fit the region
  sink.texts.clear();
  EXPECT_EQ(change(), Outcome::Ok);
  EXPECT_EQ(radio.dealerPassword(), "1234567");
}

TEST_F(DealerExchange, PortThatCannotBeOpened) {
  link.setOpenError("busy");
  EXPECT_EQ(change(), Outcome::PortError);
  EXPECT_EQ(sink.texts, QStringList{"串口已经被使用!"});
  EXPECT_EQ(link.opens(), 0);
}

TEST(VerifyDealerPasswordReply, ComparesTheCountedTextWithTheNewPassword) {
  struct Case { const char* what; const char* stored; const char* screen; bool ok; };
  // The count must be 1 to 7 and the counted text must equal the new password exactly. Count 4
  // yields "abcd", so a matching start is not enough, and count 0 fails even against an emptied
  // field.
  const Case cases[] = {
      {"match", "03 61 62 63 FF FF FF FF", "abc", true},
      {"old tail ignored", "03 61 62 63 34 35 36 37", "abc", true},
      {"seven", "07 31 32 33 34 35 36 37", "1234567", true},
      {"case", "03 41 42 43 FF FF FF FF", "abc", false},
      {"count 0", "00 61 62 63 FF FF FF FF", "abc", false},
      {"count 0, field emptied meanwhile", "00 FF FF FF FF FF FF FF", "", false},
      {"count 8", "08 61 62 63 FF FF FF FF", "abc", false},
      {"longer stored", "04 61 62 63 64 FF FF FF", "abc", false},
  };
  for (const Case& c : cases) {
    const QByteArray reply = ReplyText(0x48, Hex(c.stored));
    ASSERT_EQ(reply.size(), 24);
    EXPECT_EQ(VerifyDealerPasswordReply(reply, {"old", c.screen}), c.ok ? "" : "11") << c.what;
  }
  const QByteArray good = ReplyText(0x48, Hex("03 61 62 63 FF FF FF FF"));
  // The byte cut off is filler behind "abc", so the length alone causes the refusal.
  EXPECT_EQ(VerifyDealerPasswordReply(good.left(22), {"old", "abc"}), "11");
  EXPECT_EQ(VerifyDealerPasswordReply(good + "FF", {"old", "abc"}), "11");
  EXPECT_EQ(VerifyDealerPasswordReply("", {"old", "abc"}), "11");
}

TEST(DealerInput, SixDigitsOrLettersEnterMovesOn) {
  struct Case { const char* what; QString text, selected, typed; KeyAction action; bool focus; };
  // The limit of six looks at the text length without deducting the selection: with all of 123456
  // selected, "a" is still swallowed. Backspace must pass in a full field, or it could not be
  // shortened.
  const Case cases[] = {
      {"digit", "12345", "", "6", KeyAction::Accept, false},
      {"letter", "", "", "Z", KeyAction::Accept, false},
      {"seventh", "123456", "", "7", KeyAction::Swallow, false},
      {"seventh over a selection", "123456", "123456", "a", KeyAction::Swallow, false},
      {"blank", "1", "", " ", KeyAction::Swallow, false},
      {"punctuation", "1", "", "!", KeyAction::Swallow, false},
      {"chinese", "1", "", QString(QChar(0x4E2D)), KeyAction::Swallow, false},
      {"backspace", "123456", "", QString(kBackspaceChar), KeyAction::Accept, false},
      {"enter", "1", "", QString(kReturnChar), KeyAction::Accept, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PasswordKey(c.text, c.selected, c.typed), (KeyDecision{c.action, c.focus})) << c.what;
}

}  // namespace
