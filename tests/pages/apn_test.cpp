/*
 * Runs the APN page's write and read against a simulated radio, then checks the reply parsing and
 * the typing rules on their own. A write logs in, sends the name to 0x0050 and the password to
 * 0x0070, reads 64 bytes back and compares them with what the edits hold at that moment. The
 * exchange reaches the edits through hooks, so a test can change them halfway, and it reports
 * through the sink's texts. Failures after the port has opened are tried up to three times and
 * reported once, while bad input, a busy link or a port that won't open ends the exchange at once.
 */
#include <gtest/gtest.h>

#include "link/cp936.h"
#include "pages/apn/apn_exchange.h"
#include "pages/apn/apn_input.h"
#include "radio_fixture.h"

using namespace pw;
using namespace pw::apn;
using pw::test::Hex;
using pw::test::LoginHex;
using pw::test::ReplyText;

namespace {

// The optional is dereferenced unchecked, so pass only text that has a cp936 form.
QByteArray Gbk(const QString& s) { return *cp936::encode(s); }

// The 64 bytes from 0x0050: name field (32), password field (16), 16 boot bytes.
QByteArray Region(const QByteArray& nameField, const QByteArray& passwordField) {
  // 0xFF fills whatever the fields leave over. Each replace swaps equal lengths, so the region
  // stays 64 bytes as long as a name field has at most 32 bytes and a password field at most 16; a
  // longer one would run into its neighbour.
  QByteArray data(64, char(0xFF));
  data.replace(0, nameField.size(), nameField);
  data.replace(32, passwordField.size(), passwordField);
  return data;
}

// Plays the page: values stands for the three edits and shown for what a read puts on the screen.
// The hooks capture this and return values afresh on every call, so an assignment made during an
// exchange is seen by its next look at the edits. shown stays empty until the exchange delivers a
// result, which lets a test tell "nothing displayed" from "empty texts displayed".
class ApnExchange : public test::RadioFixture {
 protected:
  ApnValues values{QStringLiteral("708219"), QStringLiteral("abc"), QStringLiteral("xyz")};
  std::optional<ApnDisplay> shown;

  ApnHooks hooks() {
    return {[this] { return values; }, [this](const ApnDisplay& d) { shown = d; }};
  }
  Outcome write(const QString& port = QStringLiteral("COM3")) {
    return WriteApn(link, sink, port, hooks());
  }
  Outcome read(const QString& port = QStringLiteral("COM3")) {
    return ReadApn(link, sink, port, hooks());
  }
};

TEST_F(ApnExchange, WriteSendsBothCountedTextsThenReadsBack) {
  EXPECT_EQ(write(), Outcome::Ok);
  // A write frame is 57, a two-byte address, the number of data bytes, then the data, which is
  // itself a count and the text: "abc" gives 04 data bytes, 03 and 61 62 63. The read frame asks
  // for 0x40, that is 64 bytes, which covers both fields in one reply.
  const QStringList frames = {"57 00 50 04 03 61 62 63", "57 00 70 04 03 78 79 7A", "52 00 50 40"};
  EXPECT_EQ(sentHex(), LoginHex("708219") + frames);
  // A write has two more waits of 300 than a read, matching its two extra frames.
  EXPECT_EQ(link.waits(), (QList<int>{100, 600, 600, 300, 300, 300, 300}));
  EXPECT_EQ(sink.texts, QStringList{"写入成功!"});
  EXPECT_EQ(link.opens(), 1);
  EXPECT_FALSE(link.isOpen());
  EXPECT_EQ(link.deviceName(), "COM3");
}

TEST_F(ApnExchange, ShorterNameLeavesTheOldTailAndStillVerifies) {
  store(0x50, Hex("05 6C 6F 6E 67 65"));  // "longe"
  values.name = "ab";
  EXPECT_EQ(write(), Outcome::Ok);
  // Only the count and two letters are sent, so 6E 67 65 of "longe" stays behind them.
  // Verification must therefore stop at the stored count of 2 instead of comparing the whole
  // field.
  EXPECT_EQ(memory(0x50, 6), Hex("02 61 62 6E 67 65"));
}

TEST_F(ApnExchange, ChineseNameTravelsAsCp936) {
  values.name = QStringLiteral("中国");
  EXPECT_EQ(write(), Outcome::Ok);
  // The login takes writes 0 to 2, so the name frame is number 3. The count is in bytes, not
  // characters: two Chinese characters give 04, and with the count byte itself 05 data bytes.
  EXPECT_EQ(link.writes().at(3), Hex("57 00 50 05 04") + Gbk(QStringLiteral("中国")));
}

TEST_F(ApnExchange, ReadFillsBothFields) {
  store(0x50, Hex("05") + "cmnet");
  store(0x70, Hex("03") + "pwd");
  // A read needs only the port and the dealer password, so empty name and password edits must not
  // stop it.
  values.name.clear();
  values.password.clear();
  EXPECT_EQ(read(), Outcome::Ok);
  EXPECT_EQ(sentHex(), LoginHex("708219") + QStringList{"52 00 50 40"});
  EXPECT_EQ(link.waits(), (QList<int>{100, 600, 600, 300, 300}));
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->name, "cmnet");
  EXPECT_EQ(shown->password, "pwd");
  EXPECT_EQ(sink.texts, QStringList{"读取成功!"});
  EXPECT_FALSE(link.isOpen());
}

TEST_F(ApnExchange, WritePreconditionsSendNothing) {
  struct Case { const char* port; const char* dealer; const char* name; const char* password; };
  const Case cases[] = {
      {"", "708219", "abc", "xyz"},
      {"COM3", "", "abc", "xyz"},
      {"COM3", "708219", "", "xyz"},
      {"COM3", "708219", "abc", ""},
  };
  for (const Case& c : cases) {
    // The recordings are cleared for each case, so one case's frames or message can't satisfy or
    // spoil the next.
    link.clearEvents();
    sink.texts.clear();
    values = {c.dealer, c.name, c.password};
    EXPECT_EQ(write(c.port), Outcome::Refused);
    EXPECT_EQ(sink.texts, QStringList{"请先选择串口或者文本框不能为空!"});
    EXPECT_TRUE(nothingSent());
  }
}

TEST_F(ApnExchange, ReadPreconditionsSendNothing) {
  values.dealerPassword.clear();
  EXPECT_EQ(read(), Outcome::Refused);
  values.dealerPassword = "708219";
  EXPECT_EQ(read(""), Outcome::Refused);
  EXPECT_EQ(sink.texts, QStringList({"请选择串口或者经销商密码不能为空!", "请选择串口或者经销商密码不能为空!"}));
  EXPECT_TRUE(nothingSent());
  // A refusal must also leave the link free, or the page could start no further exchange.
  EXPECT_FALSE(link.isBusy());
}

TEST_F(ApnExchange, TextsThatDoNotFitTheirFieldsAreRefusedBeforeSending) {
  struct Case { QString name, password, mentions; };
  // The limits are 31 bytes for the name and 15 for the password, one less than each field because
  // the count takes a byte. Lengths are those of the cp936 form: 15 Chinese characters and two
  // letters make 32, seven and two letters make 16, and both are one too many.
  const Case cases[] = {
      {QString(32, 'a'), "xyz", "APN名称"},
      {QString(16, QChar(0x4E2D)), "xyz", "APN名称"},  // 16 Chinese characters: 32 bytes
      {QString(15, QChar(0x4E2D)) + "a" + "b", "xyz", "APN名称"},
      {"abc", QString(16, 'p'), "APN密码"},
      {"abc", QString(7, QChar(0x4E2D)) + "pp", "APN密码"},
      {QStringLiteral("a\U0001F600"), "xyz", "APN名称"},  // no cp936 form
  };
  for (const Case& c : cases) {
    link.clearEvents();
    sink.texts.clear();
    values.name = c.name;
    values.password = c.password;
    EXPECT_EQ(write(), Outcome::Refused) << c.name.toStdString();
    ASSERT_EQ(sink.texts.size(), 1);
    EXPECT_TRUE(sink.texts[0].contains(c.mentions)) << sink.texts[0].toStdString();
    EXPECT_TRUE(nothingSent());
  }
  // The largest texts that fit are written.
  values.name = QString(15, QChar(0x4E2D)) + "a";
  // Seven characters of two bytes and one letter make exactly 15; the name above makes 15 * 2 + 1
  // = 31.
  values.password = QString(7, QChar(0x4E2D)) + "p";
  sink.texts.clear();
  EXPECT_EQ(write(), Outcome::Ok);
  EXPECT_EQ(sink.texts, QStringList{"写入成功!"});
}

TEST_F(ApnExchange, NameThatGrowsPastItsFieldDuringTheExchangeIsNotSent) {
  // Write 3 is the last of the login, so "abc" has already passed the first check. The length must
  // be checked again when the name frame is built, because 40 bytes would run past 0x0070 into the
  // password.
  afterWrite(3, [this] { values.name = QString(40, 'n'); });  // pasted while logging in
  EXPECT_EQ(write(), Outcome::Refused);
  EXPECT_EQ(link.writes().size(), 3);  // nothing after the login
  ASSERT_EQ(sink.texts.size(), 1);
  EXPECT_TRUE(sink.texts[0].contains("APN名称"));
  EXPECT_FALSE(link.isOpen());
}

TEST_F(ApnExchange, OnlyThePasswordFramesAcknowledgementIsJudged) {
  // The radio stores the name but does not acknowledge it.
  link.onTurn = [this](qint64) {
    // A complete attempt is six writes: three for the login, the name, the password and the
    // read-back. The count is 3 modulo 6 when the name frame is next, so only that acknowledgement
    // is withheld, in whichever attempt.
    const int n = link.writes().size();
    radio.faults().withholdWriteAck = (n % 6 == 3);
  };
  EXPECT_EQ(write(), Outcome::Ok);
  EXPECT_EQ(sink.texts, QStringList{"写入成功!"});

  link.clearEvents();
  // The callback has to go first, as it sets the same fault on each turn and would undo the
  // setting below.
  link.onTurn = nullptr;
  sink.texts.clear();
  radio.faults().withholdWriteAck = true;
  EXPECT_EQ(write(), Outcome::Unverified);
  EXPECT_EQ(link.opens(), 3);
  EXPECT_EQ(link.writes().size(), 15);  // three times login and both frames, never a read-back
  EXPECT_EQ(sink.texts, QStringList{"写入失败!"});
}

TEST_F(ApnExchange, FailedVerificationIsRetriedWholeAndReportedAfterTheThird) {
  // A good reply has 136 characters, two for each of 4 header bytes and 64 data bytes, so one byte
  // more makes 138.
  radio.faults().readLengthDelta = 1;  // 138 characters
  EXPECT_EQ(write(), Outcome::Unverified);
  EXPECT_EQ(link.opens(), 3);
  // All six writes are repeated each time, login included, since every attempt opens the port
  // anew: 3 * 6 = 18.
  EXPECT_EQ(link.writes().size(), 18);
  EXPECT_EQ(sink.texts, QStringList{"写入失败!"});
  EXPECT_FALSE(link.isOpen());
}

TEST_F(ApnExchange, VerificationThatPassesInTheThirdAttemptShowsOnlySuccess) {
  radio.faults().readLengthDelta = -1;
  link.onTurn = [this](qint64) {
    // opens() counts the attempts, so the reply is a byte short in the first two and whole in the
    // third. The earlier failures must leave no text in the sink.
    if (link.opens() == 3) radio.faults().readLengthDelta = 0;
  };
  EXPECT_EQ(write(), Outcome::Ok);
  EXPECT_EQ(sink.texts, QStringList{"写入成功!"});
}

TEST_F(ApnExchange, VerificationComparesWithWhatTheFieldHoldsWhenTheReplyArrives) {
  // Typed after the name went out: attempt 1 fails, attempt 2 sends the new name.
  afterWrite(4, [this] { values.name = "abcd"; });
  EXPECT_EQ(write(), Outcome::Ok);
  EXPECT_EQ(link.opens(), 2);
  // The first attempt stored 03 61 62 63, which no longer matched the edit. The second reads the
  // edit again and so stores what the user sees.
  EXPECT_EQ(memory(0x50, 5), Hex("04 61 62 63 64"));
}

TEST_F(ApnExchange, ReadOfWrongLengthIsRetriedAndLeavesTheFields) {
  radio.faults().readLengthDelta = -1;
  EXPECT_EQ(read(), Outcome::Failed);
  EXPECT_EQ(link.opens(), 3);
  // A reply of the wrong length never reaches the display hook, so the user's texts are not
  // overwritten.
  EXPECT_FALSE(shown.has_value());
  EXPECT_EQ(sink.texts, QStringList{"读取失败!"});
}

TEST_F(ApnExchange, RefusedLoginIsRetriedAndReportedOnce) {
  values.dealerPassword = "000000";
  EXPECT_EQ(write(), Outcome::LoginFailed);
  EXPECT_EQ(link.opens(), 3);
  EXPECT_EQ(sink.texts, QStringList{"请检查串口与对讲机是否连接或者经销商密码错误!"});
  sink.texts.clear();
  EXPECT_EQ(read(), Outcome::LoginFailed);
  EXPECT_EQ(sink.texts, QStringList{"请检查串口与对讲机是否连接或者经销商密码错误!"});
}

TEST_F(ApnExchange, PortThatCannotBeOpenedEndsAtOnce) {
  link.setOpenError("busy");
  EXPECT_EQ(write(), Outcome::PortError);
  EXPECT_EQ(read(), Outcome::PortError);
  EXPECT_EQ(sink.texts, QStringList({"串口已经被使用!", "串口已经被使用!"}));
  EXPECT_TRUE(link.writes().isEmpty());
  // The link must be released on this path too, although the port never opened.
  EXPECT_FALSE(link.isBusy());
}

TEST_F(ApnExchange, NothingHappensWhileAnotherExchangeHoldsTheLink) {
  // Held until the end of the test, so both calls find the link taken. They return without a text,
  // leaving the sink to the exchange that is running.
  ExchangeLock other(link);
  EXPECT_EQ(write(), Outcome::Busy);
  EXPECT_EQ(read(), Outcome::Busy);
  EXPECT_TRUE(nothingSent());
  EXPECT_TRUE(sink.texts.isEmpty());
}

TEST(VerifyApnReply, JudgesBothFields) {
  const ApnValues screen{"708219", "abc", "xyz"};
  struct Case { const char* what; QByteArray name, password; bool ok; };
  // An empty result means a match and "11" a mismatch. Valid counts run from 1 to 31 for the name
  // and 1 to 15 for the password, so 0x20 and 0x10 are the first ones too large. Letters are
  // compared with their case.
  const Case cases[] = {
      {"match", Hex("03 61 62 63"), Hex("03 78 79 7A"), true},
      {"name count 0", Hex("00 61 62 63"), Hex("03 78 79 7A"), false},
      {"name count 32", Hex("20 61 62 63"), Hex("03 78 79 7A"), false},
      {"password count 0", Hex("03 61 62 63"), Hex("00 78 79 7A"), false},
      {"password count 16", Hex("03 61 62 63"), Hex("10 78 79 7A"), false},
      {"name differs", Hex("03 61 62 64"), Hex("03 78 79 7A"), false},
      {"name in another case", Hex("03 41 42 43"), Hex("03 78 79 7A"), false},
      {"name longer", Hex("04 61 62 63 64"), Hex("03 78 79 7A"), false},
      {"password differs", Hex("03 61 62 63"), Hex("02 78 79"), false},
  };
  for (const Case& c : cases) {
    const QByteArray reply = ReplyText(0x50, Region(c.name, c.password));
    ASSERT_EQ(reply.size(), 136);
    EXPECT_EQ(VerifyApnReply(reply, screen), c.ok ? "" : "11") << c.what;
  }
}

TEST(VerifyApnReply, FullFieldsAndBootBytesAndLengths) {
  const QByteArray name31(31, 'n');
  const QByteArray pw15(15, 'p');
  QByteArray data = Region(char(31) + name31, char(15) + pw15);
  // The read-back covers 0x0080 to 0x008F as well, which belongs to the boot message and must not
  // decide whether an APN write succeeded.
  data.replace(48, 16, QByteArray(16, char(0x00)));  // boot bytes: no effect
  const ApnValues screen{"x", QString::fromLatin1(name31), QString::fromLatin1(pw15)};
  const QByteArray reply = ReplyText(0x50, data);
  EXPECT_EQ(VerifyApnReply(reply, screen), "");
  // The length has to be exact: one byte missing or one byte extra fails, even though both fields
  // could still be read.
  EXPECT_EQ(VerifyApnReply(reply.left(134), screen), "11");
  EXPECT_EQ(VerifyApnReply(reply + "FF", screen), "11");
}

TEST(ShowApnReply, TakesCountedTextsOrEmpties) {
  struct Case { const char* what; QByteArray name, password; QString shownName, shownPassword; };
  // Each field is judged alone, so a bad count empties its own text and leaves the other. On a new
  // radio the count is 0xFF, which is out of range for both.
  const Case cases[] = {
      {"both", Hex("05") + "cmnet", Hex("02") + "pw", "cmnet", "pw"},
      {"name count 0", Hex("00") + "cmnet", Hex("02") + "pw", "", "pw"},
      {"name count 32", Hex("20") + "cmnet", Hex("02") + "pw", "", "pw"},
      {"password count 16", Hex("05") + "cmnet", Hex("10") + "pw", "cmnet", ""},
      {"new radio", Hex("FF"), Hex("FF"), "", ""},
      {"chinese", Hex("04") + Gbk(QStringLiteral("移动")), Hex("01") + "p", QStringLiteral("移动"), "p"},
  };
  for (const Case& c : cases) {
    const ApnDisplay d = ShowApnReply(ReplyText(0x50, Region(c.name, c.password)));
    EXPECT_EQ(d.name, c.shownName) << c.what;
    EXPECT_EQ(d.password, c.shownPassword) << c.what;
  }
}

TEST(ShowApnReply, BytesThatAreNotCp936SurviveAReadAndAWrite) {
  // The text shown for these bytes has to encode back to the same four, or reading a radio and
  // writing it again would alter its name.
  const QByteArray odd = Hex("FF 80 41 A1");
  const ApnDisplay d = ShowApnReply(ReplyText(0x50, Region(char(4) + odd, Hex("01 70"))));
  const ApnValues back{"708219", d.name, d.password};
  EXPECT_EQ(NameData(back), char(4) + odd);
  EXPECT_EQ(VerifyApnReply(ReplyText(0x50, Region(char(4) + odd, Hex("01 70"))), back), "");
}

// Typing rules: text in the edit, selected text, typed character -> decision.
struct KeyCase {
  const char* what;
  QString text, selected, typed;
  KeyAction action;
  // Whether the decision also passes the focus on to the next control.
  bool focus;
};

TEST(ApnInput, NameStopsAtThirtyOneBytesAndHandsOverTheFocus) {
  const QString bs(kBackspaceChar);
  const QString zh(QChar(0x4E2D));
  // For text within the limit, the bytes left after removing the selection plus the typed ones may
  // come to 31 at most: 29 + 2 fits, 30 + 2 does not. The focus moves only when the field is
  // already full, not when a two-byte character fails to fit in the last free byte. Backspace must
  // pass even then, or a full field could not be shortened.
  const KeyCase cases[] = {
      {"room left", QString(30, 'a'), "", "b", KeyAction::Accept, false},
      {"full", QString(31, 'a'), "", "b", KeyAction::Swallow, true},
      {"full, backspace", QString(31, 'a'), "", bs, KeyAction::Accept, false},
      {"full, selection replaced", QString(31, 'a'), "aa", "b", KeyAction::Accept, false},
      {"full, Enter", QString(31, 'a'), "", QString(kReturnChar), KeyAction::Swallow, true},
      {"chinese fits", QString(29, 'a'), "", zh, KeyAction::Accept, false},
      {"chinese would cross", QString(30, 'a'), "", zh, KeyAction::Swallow, false},
      {"chinese over a one-byte selection", QString(31, 'a'), "a", zh, KeyAction::Swallow, false},
      {"chinese over a chinese selection", QString(29, 'a') + zh, zh, zh, KeyAction::Accept, false},
      {"fifteen chinese and one letter", QString(15, QChar(0x4E2D)), "", "a", KeyAction::Accept, false},
      {"sixteen chinese", QString(15, QChar(0x4E2D)) + "a", "", "a", KeyAction::Swallow, true},
      {"pasted past the limit, small selection", QString(40, 'a'), "a", "b", KeyAction::Accept, false},
      {"pasted past the limit, big selection", QString(40, 'a'), QString(32, 'a'), "b", KeyAction::Swallow, true},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(NameKey(c.text, c.selected, c.typed), (KeyDecision{c.action, c.focus})) << c.what;
}

TEST(ApnInput, PasswordStopsAtFifteenBytesWithoutMovingTheFocus) {
  const QString zh(QChar(0x4E2D));
  // The same sum with a limit of 15: 13 + 2 fits and 14 + 2 does not. A full field swallows the
  // key, but the focus stays.
  const KeyCase cases[] = {
      {"room left", QString(14, 'a'), "", "b", KeyAction::Accept, false},
      {"full", QString(15, 'a'), "", "b", KeyAction::Swallow, false},
      {"full, backspace", QString(15, 'a'), "", QString(kBackspaceChar), KeyAction::Accept, false},
      {"full, selection", QString(15, 'a'), QString(15, 'a'), "b", KeyAction::Accept, false},
      {"chinese would cross", QString(14, 'a'), "", zh, KeyAction::Swallow, false},
      {"chinese fits", QString(13, 'a'), "", zh, KeyAction::Accept, false},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(PasswordKey(c.text, c.selected, c.typed), (KeyDecision{c.action, c.focus})) << c.what;
}

}  // namespace
