/*
 * Runs the write and read of the two boot messages against a simulated radio, then checks the
 * judging and showing of replies on their own. A write logs in, sends one counted text to 0x0080
 * and one to 0x0093, reads 38 bytes back and compares them with the edits as they are then. A
 * message may be empty, which is stored as count 0. A refused login, a missing acknowledgement of
 * the second message or a read of the wrong length is tried up to three times, but a read-back
 * that does not verify ends the write at once.
 */
#include <gtest/gtest.h>

#include "link/cp936.h"
#include "pages/boot/boot_exchange.h"
#include "radio_fixture.h"

using namespace pw;
using namespace pw::boot;
using pw::test::Hex;
using pw::test::LoginHex;
using pw::test::ReplyText;

namespace {

// Dereferences the optional unchecked, so the text must have a cp936 form.
QByteArray Gbk(const QString& s) { return *cp936::encode(s); }

// The 38 bytes from 0x0080: message 1 field (19), message 2 field (19).
QByteArray Region(const QByteArray& field1, const QByteArray& field2) {
  // The fields must not exceed 19 bytes each, a count and up to 18 of text, or the first would
  // spill into the second and the second would lengthen the region.
  QByteArray data(38, char(0xFF));
  data.replace(0, field1.size(), field1);
  data.replace(19, field2.size(), field2);
  return data;
}

// values stands in for the page's edits and is returned afresh by the hook each time, so changing
// it during an exchange changes what the read-back is compared with. shown is set only when a read
// delivers its result.
class BootExchange : public test::RadioFixture {
 protected:
  BootValues values{QStringLiteral("708219"), QStringLiteral("hello"), QStringLiteral("你好")};
  std::optional<BootDisplay> shown;

  BootHooks hooks() {
    return {[this] { return values; }, [this](const BootDisplay& d) { shown = d; }};
  }
  Outcome write(const QString& port = QStringLiteral("COM3")) {
    return WriteBootMessages(link, sink, port, hooks());
  }
  Outcome read(const QString& port = QStringLiteral("COM3")) {
    return ReadBootMessages(link, sink, port, hooks());
  }
};

TEST_F(BootExchange, WriteSendsBothMessagesThenReadsBack) {
  EXPECT_EQ(write(), Outcome::Ok);
  // The second field starts 19 bytes after the first, 0x80 + 0x13 = 0x93. Its two Chinese
  // characters take four bytes, hence count 04 and 05 data bytes; the read asks for 0x26 = 38
  // bytes, both fields together.
  const QStringList frames = {"57 00 80 06 05 68 65 6C 6C 6F", "57 00 93 05 04 C4 E3 BA C3",
                              "52 00 80 26"};
  EXPECT_EQ(sentHex(), LoginHex("708219") + frames);
  EXPECT_EQ(link.waits(), (QList<int>{100, 600, 600, 300, 300, 300, 300}));
  EXPECT_EQ(sink.texts, QStringList{"写入成功!"});
  EXPECT_FALSE(link.isOpen());
}

TEST_F(BootExchange, EmptyMessagesAreWrittenAsCountZeroAndVerify) {
  values.message1.clear();
  values.message2.clear();
  EXPECT_EQ(write(), Outcome::Ok);
  // The frame still carries one data byte, the count 00. Leaving the frame out would keep the old
  // message in the radio.
  EXPECT_EQ(link.writes().at(3), Hex("57 00 80 01 00"));
  EXPECT_EQ(link.writes().at(4), Hex("57 00 93 01 00"));
  EXPECT_EQ(sink.texts, QStringList{"写入成功!"});
}

TEST_F(BootExchange, EighteenBytesAreWrittenNineteenAreRefused) {
  // Nine characters of two bytes fill the 18 exactly, stored as count 0x12.
  values.message1 = QString(9, QChar(0x4E2D));  // 9 Chinese characters
  values.message2 = QString(18, 'b');
  EXPECT_EQ(write(), Outcome::Ok);
  EXPECT_EQ(memory(0x80, 1), Hex("12"));
  EXPECT_EQ(memory(0x93, 19), Hex("12") + QByteArray(18, 'b'));

  struct Case { QString m1, m2; };
  // The limit applies to each message by itself and in bytes: 17 letters and one Chinese character
  // are 18 characters but 19 bytes.
  const Case cases[] = {
      {QString(17, 'a') + QChar(0x4E2D), "b"},  // 19 bytes in t1
      {"a", QString(19, 'b')},
      {QString(10, QChar(0x4E2D)), QString(30, 'b')},
  };
  for (const Case& c : cases) {
    link.clearEvents();
    sink.texts.clear();
    values.message1 = c.m1;
    values.message2 = c.m2;
    EXPECT_EQ(write(), Outcome::Refused);
    EXPECT_EQ(sink.texts, QStringList{"开机信息只能输入18个字符串或者9个汉字"});
    EXPECT_TRUE(nothingSent());
  }
}

TEST_F(BootExchange, CharacterWithoutCp936FormIsRefusedNamingItsMessage) {
  values.message2 = QStringLiteral("\U0001F600");
  EXPECT_EQ(write(), Outcome::Refused);
  ASSERT_EQ(sink.texts.size(), 1);
  // The first message is fine here, so the text must point to the second for the user to know
  // which edit to correct.
  EXPECT_TRUE(sink.texts[0].contains("开机信息2"));
  EXPECT_TRUE(nothingSent());
}

TEST_F(BootExchange, PreconditionMessagesDifferBetweenWriteAndRead) {
  values.dealerPassword.clear();
  EXPECT_EQ(write(), Outcome::Refused);
  EXPECT_EQ(read(), Outcome::Refused);
  values.dealerPassword = "708219";
  EXPECT_EQ(write(""), Outcome::Refused);
  EXPECT_EQ(read(""), Outcome::Refused);
  // The two wordings differ by one character, so each operation must keep its own text.
  EXPECT_EQ(sink.texts, QStringList({"请先选择串口或者经销商密码不能为空!", "请选择串口或者经销商密码不能为空!",
                                     "请先选择串口或者经销商密码不能为空!", "请选择串口或者经销商密码不能为空!"}));
  EXPECT_TRUE(nothingSent());
}

TEST_F(BootExchange, FailedVerificationIsReportedAtOnceWithoutRetry) {
  // A whole reply has 84 characters, two for each of 4 header and 38 data bytes; one byte more
  // makes 86.
  radio.faults().readLengthDelta = 1;  // 86 characters
  EXPECT_EQ(write(), Outcome::Unverified);
  EXPECT_EQ(link.opens(), 1);
  EXPECT_EQ(sink.texts, QStringList{"写入失败!"});

  // This resets the count of opens as well, so the 1 expected below belongs to the second write
  // alone.
  link.clearEvents();
  sink.texts.clear();
  radio.faults().readLengthDelta = 0;
  // Write 5 is the second message, so the radio already holds "hello" when the edit changes and
  // the comparison fails. Unlike the APN page, no new attempt sends the changed text.
  afterWrite(5, [this] { values.message1 = "changed"; });  // typed while the frames went out
  EXPECT_EQ(write(), Outcome::Unverified);
  EXPECT_EQ(link.opens(), 1);
  EXPECT_EQ(sink.texts, QStringList{"写入失败!"});
}

TEST_F(BootExchange, UnacknowledgedSecondMessageIsRetried) {
  radio.faults().withholdWriteAck = true;
  EXPECT_EQ(write(), Outcome::Unverified);
  EXPECT_EQ(link.opens(), 3);
  // Three attempts of three login writes and two messages; without the second acknowledgement no
  // read-back is sent.
  EXPECT_EQ(link.writes().size(), 15);
  EXPECT_EQ(sink.texts, QStringList{"写入失败!"});
}

TEST_F(BootExchange, OnlyTheSecondMessagesAcknowledgementIsJudged) {
  // Three writes are out when the first message is next, so only its acknowledgement is withheld.
  // A plain comparison is enough because the first attempt succeeds.
  link.onTurn = [this](qint64) { radio.faults().withholdWriteAck = link.writes().size() == 3; };
  EXPECT_EQ(write(), Outcome::Ok);
  EXPECT_EQ(sink.texts, QStringList{"写入成功!"});
}

TEST_F(BootExchange, RefusedLoginIsRetriedAndReportedOnce) {
  values.dealerPassword = "123";
  EXPECT_EQ(write(), Outcome::LoginFailed);
  EXPECT_EQ(link.opens(), 3);
  EXPECT_EQ(sink.texts, QStringList{"请检查串口与对讲机是否连接或者经销商密码错误!"});
}

TEST_F(BootExchange, ReadFillsBothMessages) {
  store(0x80, Region(Hex("03") + "abc", Hex("04") + Gbk(QStringLiteral("欢迎"))));
  EXPECT_EQ(read(), Outcome::Ok);
  EXPECT_EQ(sentHex(), LoginHex("708219") + QStringList{"52 00 80 26"});
  EXPECT_EQ(link.waits(), (QList<int>{100, 600, 600, 300, 300}));
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->message1, "abc");
  EXPECT_EQ(shown->message2, QStringLiteral("欢迎"));
  EXPECT_EQ(sink.texts, QStringList{"读取成功!"});
}

TEST_F(BootExchange, ReadOfWrongLengthIsRetried) {
  radio.faults().readLengthDelta = -1;
  link.onTurn = [this](qint64) {
    // The reply is a byte short in the first attempt only, and that failure must leave no text
    // behind.
    if (link.opens() == 2) radio.faults().readLengthDelta = 0;
  };
  EXPECT_EQ(read(), Outcome::Ok);
  EXPECT_EQ(link.opens(), 2);
  EXPECT_EQ(sink.texts, QStringList{"读取成功!"});
}

TEST_F(BootExchange, PortThatCannotBeOpenedEndsAtOnce) {
  link.setOpenError("gone");
  EXPECT_EQ(write(), Outcome::PortError);
  EXPECT_EQ(sink.texts, QStringList{"串口已经被使用!"});
  EXPECT_TRUE(link.writes().isEmpty());
}

TEST(VerifyBootMessageReply, CountZeroIsAnEmptyMessage) {
  struct Case { const char* what; QByteArray f1, f2; QString t1, t2; bool ok; };
  // Counts 0 to 18 are valid, and 19 would reach past the field. Count 0 matches only an empty
  // edit, while 0xFF is no valid count, so a field never written does not pass for an empty
  // message.
  const Case cases[] = {
      {"both match", Hex("02 61 62"), Hex("01 63"), "ab", "c", true},
      {"both empty", Hex("00"), Hex("00"), "", "", true},
      {"stored empty, edit not", Hex("00"), Hex("01 63"), "ab", "c", false},
      {"stored text, edit empty", Hex("02 61 62"), Hex("01 63"), "", "c", false},
      {"count 18", Hex("12") + QByteArray(18, 'x'), Hex("00"), QString(18, 'x'), "", true},
      {"count 19", Hex("13") + QByteArray(18, 'x'), Hex("00"), QString(18, 'x'), "", false},
      {"count FF, edit empty", Hex("FF"), Hex("00"), "", "", false},
      {"second differs", Hex("02 61 62"), Hex("01 64"), "ab", "c", false},
      {"case differs", Hex("02 41 42"), Hex("01 63"), "ab", "c", false},
  };
  for (const Case& c : cases) {
    const QByteArray reply = ReplyText(0x80, Region(c.f1, c.f2));
    ASSERT_EQ(reply.size(), 84);
    const BootValues screen{"x", c.t1, c.t2};
    EXPECT_EQ(VerifyBootMessageReply(reply, screen), c.ok ? "" : "11") << c.what;
  }
  const QByteArray good = ReplyText(0x80, Region(Hex("00"), Hex("00")));
  // One byte less or more is refused, even though both messages are empty and would match.
  EXPECT_EQ(VerifyBootMessageReply(good.left(82), {"x", "", ""}), "11");
  EXPECT_EQ(VerifyBootMessageReply(good + "00", {"x", "", ""}), "11");
}

TEST(ShowBootMessageReply, EmptiesOutOfRangeCounts) {
  struct Case { const char* what; QByteArray f1, f2; QString t1, t2; };
  // An invalid count shows as an empty text without affecting the other message. A valid one cuts
  // the text off: count 1 before 61 62 63 shows "a" and not the old tail.
  const Case cases[] = {
      {"texts", Hex("02 61 62"), Hex("01 63"), "ab", "c"},
      {"count 0", Hex("00 61 62"), Hex("01 63"), "", "c"},
      {"count 19", Hex("13 61 62"), Hex("01 63"), "", "c"},
      {"new radio", Hex("FF"), Hex("FF"), "", ""},
      {"tail of a longer old text", Hex("01 61 62 63"), Hex("00 63"), "a", ""},
  };
  for (const Case& c : cases) {
    const BootDisplay d = ShowBootMessageReply(ReplyText(0x80, Region(c.f1, c.f2)));
    EXPECT_EQ(d.message1, c.t1) << c.what;
    EXPECT_EQ(d.message2, c.t2) << c.what;
  }
}

}  // namespace
