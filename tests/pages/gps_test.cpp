/*
 * Drives the GPS page's write and read against a simulated radio and compares the frames sent, the
 * waits, the stored bytes and the message with exact expectations. The fixture's tests set its
 * values, run an exchange through hooks that read those values and catch what is displayed, then
 * look at the link, the radio and the sink. These record across calls, so a test that runs several
 * exchanges clears them where it wants to count afresh. The later tests need no radio: they hand
 * built replies to the verify and show functions, and single key presses to the rules of the input
 * fields.
 */
#include <gtest/gtest.h>

#include "pages/boot/boot_exchange.h"
#include "pages/gps/gps_exchange.h"
#include "pages/gps/gps_input.h"
#include "radio_fixture.h"

using namespace pw;
using namespace pw::gps;
using pw::test::Hex;
using pw::test::ReplyText;

namespace {

// The last six bytes, 37 30 38 32 31 39, are the ASCII digits 708219, the dealer password in the
// fixture's values; change one and the other must follow.
const QString kLogin = QStringLiteral("52 4B 4D 42 5F 44 52 58 37 30 38 32 31 39");
// 'W', the address 0x00F0, a count of 5, then the five bytes "ATE0" and a carriage return.
const QString kEchoOffWrite = QStringLiteral("57 00 F0 05 41 54 45 30 0D");
// 'R' with the same address and count: it asks for the five bytes just stored and carries no data
// itself.
const QString kEchoOffRead = QStringLiteral("52 00 F0 05");

// The 64 bytes from 0x0080: address-and-port (32), device ID (13 + 3), terminal ID (8 + 8).
QByteArray Region(const QByteArray& addressPort, const QByteArray& deviceId,
                  const QByteArray& terminalId) {
  // Bytes no field covers stay 0xFF, which as a count (255) is out of range for every field. Each
  // replace swaps equal lengths, so the region keeps its 64 bytes while the pieces fit: offset 32
  // is 0x00A0 and offset 48 is 0x00B0.
  QByteArray data(64, char(0xFF));
  data.replace(0, addressPort.size(), addressPort);
  data.replace(32, deviceId.size(), deviceId);
  data.replace(48, terminalId.size(), terminalId);
  return data;
}

class GpsExchange : public test::RadioFixture {
 protected:
  // In order: dealer password, address, port, device ID, terminal ID. Tests change these before an
  // exchange, which fetches them through the hook.
  GpsValues values{"708219", "1.2.3.4", "80", "12345", "ABC"};
  // Stays empty until an exchange calls the display hook, so a failed read can be shown to have
  // displayed nothing.
  std::optional<GpsDisplay> shown;

  // Both hooks hold the fixture's address, not a copy of the values, so a change made to the
  // values after this call is still seen.
  GpsHooks hooks() {
    return {[this] { return values; }, [this](const GpsDisplay& d) { shown = d; }};
  }
  // The default port name only has to be non-empty to pass the precondition; tests of the refusal
  // pass an empty one.
  Outcome write(const QString& port = QStringLiteral("COM3")) {
    return WriteGps(link, sink, port, hooks());
  }
  Outcome read(const QString& port = QStringLiteral("COM3")) {
    return ReadGps(link, sink, port, hooks());
  }
};

TEST_F(GpsExchange, WriteLogsInWithoutEchoOffStoresTheEchoOffCommandAndWritesThreeFields) {
  EXPECT_EQ(write(), Outcome::Ok);
  const QStringList expected = {
      kLogin,
      kEchoOffWrite,
      kEchoOffRead,
      "57 00 80 0B 0A 31 2E 32 2E 33 2E 34 2C 38 30",
      "57 00 A0 0D 0C 30 30 30 30 30 30 30 31 32 33 34 35",
      "57 00 B0 08 03 41 42 43 FF FF FF FF",
      "52 00 80 40",
  };
  EXPECT_EQ(sentHex(), expected);
  // Seven frames but eight waits, compared in order. The third and fourth are 400 here and 300 in
  // the read below, so the two exchanges can't share one list.
  EXPECT_EQ(link.waits(), (QList<int>{100, 300, 400, 400, 300, 300, 300, 300}));
  EXPECT_EQ(sink.texts, QStringList{"写入成功!"});
  EXPECT_EQ(memory(0xF0, 5), QByteArray("ATE0\r"));
  EXPECT_FALSE(link.isOpen());
}

TEST_F(GpsExchange, ReadStoresTheEchoOffCommandTooAndFillsTheFields) {
  store(0x80, Region(Hex("0D") + "10.0.0.1,7000", Hex("0C") + "000000012345", Hex("04") + "T001"));
  EXPECT_EQ(read(), Outcome::Ok);
  // The read's frames are the write's without the three field frames: it stores the command at
  // 0x00F0 but no setting.
  EXPECT_EQ(sentHex(), (QStringList{kLogin, kEchoOffWrite, kEchoOffRead, "52 00 80 40"}));
  EXPECT_EQ(link.waits(), (QList<int>{100, 300, 300, 300, 300}));
  EXPECT_EQ(memory(0xF0, 5), QByteArray("ATE0\r"));
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->address, "10.0.0.1");
  EXPECT_EQ(shown->port, "7000");
  // The zeros that pad the stored ID to 12 digits are dropped for display.
  EXPECT_EQ(shown->deviceId, "12345");
  EXPECT_EQ(shown->terminalId, "T001");
  EXPECT_EQ(sink.texts, QStringList{"读取成功!"});
}

TEST_F(GpsExchange, LongestTextsFillTheirFieldsExactly) {
  values.address = QString(25, 'a');
  values.port = "65535";
  values.deviceId = "123456789012";
  values.terminalId = "ABCDEFG";
  EXPECT_EQ(write(), Outcome::Ok);
  // 25 + 1 + 5 = 31 characters (1F), and with the length byte 32 (20), which ends exactly before
  // the device ID at 0x00A0. Index 3 is the first field frame, after the login and the two frames
  // at 0x00F0.
  EXPECT_EQ(link.writes().at(3), Hex("57 00 80 20 1F") + QByteArray(25, 'a') + ",65535");
  EXPECT_EQ(link.writes().at(4), Hex("57 00 A0 0D 0C") + "123456789012");
  EXPECT_EQ(link.writes().at(5), Hex("57 00 B0 08 07") + "ABCDEFG");  // no fill left
}

TEST_F(GpsExchange, EveryFrameCarriesAsManyBytesAsItsCountSays) {
  for (const char* id : {"A", "AB", "ABCDEF", "ABCDEFG"}) {
    values.terminalId = id;
    // One length byte, the text and the fill always come to 8, whether the ID has one character or
    // seven.
    EXPECT_EQ(TerminalIdData(values).size(), 8) << id;
  }
  EXPECT_EQ(DeviceIdData(values).size(), 13);
  EXPECT_EQ(write(), Outcome::Ok);
  for (const QByteArray& frame : link.writes()) {
    // The login and the read frames start with 'R'; their fourth byte does not count data that
    // follows, so the rule below does not apply to them.
    if (frame[0] != 'W') continue;
    // Four header bytes plus the count: the address frame of the default values has 4 + 0x0B = 15
    // bytes.
    EXPECT_EQ(frame.size(), 4 + static_cast<unsigned char>(frame[3])) << test::Spaced(frame).constData();
  }
}

TEST_F(GpsExchange, PreconditionsSendNothing) {
  const GpsValues full = values;
  const std::function<void(GpsValues&)> blank[] = {
      [](GpsValues& v) { v.dealerPassword.clear(); }, [](GpsValues& v) { v.address.clear(); },
      [](GpsValues& v) { v.port.clear(); },           [](GpsValues& v) { v.deviceId.clear(); },
      [](GpsValues& v) { v.terminalId.clear(); },
  };
  for (const auto& f : blank) {
    // Restores the values first, so that exactly one field is blank in each round and the refusal
    // can be put down to it.
    values = full;
    f(values);
    EXPECT_EQ(write(), Outcome::Refused);
  }
  values = full;
  EXPECT_EQ(write(""), Outcome::Refused);
  // Five blank fields and one empty port, each with one message.
  EXPECT_EQ(sink.texts, QStringList(6, "请先选择串口或者文本框不能为空!"));
  sink.texts.clear();
  EXPECT_EQ(read(""), Outcome::Refused);
  // The read is refused for an empty port or dealer password, with a text of its own; the other
  // fields are what it is there to fill.
  values.dealerPassword.clear();
  EXPECT_EQ(read(), Outcome::Refused);
  EXPECT_EQ(sink.texts, QStringList(2, "请选择串口或者经销商密码不能为空!"));
  // Nothing clears the link's record in this test, so this covers all eight refused calls.
  EXPECT_TRUE(nothingSent());
}

TEST_F(GpsExchange, TextsThatCannotBeStoredAreRefusedBeforeSending) {
  struct Case { GpsValues v; const char* mentions; };
  // The address and port may take 31 bytes with the comma: 25 + 1 + 6 = 32 is one too many. The
  // Chinese character counts as two bytes, so 15 of them give 30 + 1 + 2 = 33. The last case is
  // short enough; there it is the character itself that cannot be stored.
  const Case cases[] = {
      {{"708219", QString(25, 'a'), "123456", "1", "A"}, "GPS服务器地址和端口"},  // 32 bytes pasted
      {{"708219", QString(15, QChar(0x4E2D)), "80", "1", "A"}, "GPS服务器地址和端口"},  // 33 bytes
      {{"708219", "1.2.3.4", "80", "1234567890123", "A"}, "设备ID"},
      {{"708219", "1.2.3.4", "80", "1", "ABCDEFGH"}, "终端ID"},  // can be typed, cannot be stored
      {{"708219", "1.2.3.4", "80", "1", "ABCDEFGHIJKL"}, "终端ID"},
      {{"708219", QStringLiteral("\U0001F600"), "80", "1", "A"}, "GPS服务器地址和端口"},
  };
  for (const Case& c : cases) {
    // Without this, frames or messages of an earlier case would count against the next one.
    link.clearEvents();
    sink.texts.clear();
    values = c.v;
    EXPECT_EQ(write(), Outcome::Refused) << c.mentions;
    ASSERT_EQ(sink.texts.size(), 1);
    EXPECT_TRUE(sink.texts[0].contains(QString::fromUtf8(c.mentions))) << sink.texts[0].toStdString();
    EXPECT_TRUE(nothingSent());
  }
}

TEST_F(GpsExchange, OnlyTheTerminalIdAcknowledgementIsJudged) {
  // Neither the 0x00F0 frames nor the address and device ID frames are acknowledged.
  link.onTurn = [this](qint64) {
    // The count of frames sent so far steers the fault: off for the login, on while one to four
    // frames are out, off again before the terminal ID frame, the sixth, is judged.
    const int n = link.writes().size();
    radio.faults().withholdWriteAck = n >= 1 && n <= 4;
  };
  EXPECT_EQ(write(), Outcome::Ok);
  EXPECT_EQ(sink.texts, QStringList{"写入成功!"});

  link.clearEvents();
  // The hook would otherwise switch the fault off again at the next turn.
  link.onTurn = nullptr;
  sink.texts.clear();
  radio.faults().withholdWriteAck = true;
  // Settings frames went out, so the outcome is Unverified, not Failed. The missing
  // acknowledgement ends each attempt before the read-back, hence six frames an attempt instead of
  // seven.
  EXPECT_EQ(write(), Outcome::Unverified);
  EXPECT_EQ(link.opens(), 3);
  EXPECT_EQ(link.writes().size(), 18);  // login, two at 0x00F0, three fields; three times
  EXPECT_EQ(sink.texts, QStringList{"写入失败!"});
}

TEST_F(GpsExchange, FailedVerificationIsRetriedWhole) {
  radio.faults().readLengthDelta = 2;
  EXPECT_EQ(write(), Outcome::Unverified);
  EXPECT_EQ(link.opens(), 3);
  // Three attempts of all seven frames: each retry starts again from the login, and the read-back
  // goes out every time.
  EXPECT_EQ(link.writes().size(), 21);
  EXPECT_EQ(sink.texts, QStringList{"写入失败!"});
}

TEST_F(GpsExchange, ReadOfWrongLengthFailsAfterThreeAttempts) {
  radio.faults().readLengthDelta = -2;
  EXPECT_EQ(read(), Outcome::Failed);
  EXPECT_EQ(link.opens(), 3);
  // A reply of the wrong length is not shown even in part, and the three attempts together give
  // one message.
  EXPECT_FALSE(shown.has_value());
  EXPECT_EQ(sink.texts, QStringList{"读取失败!"});
}

TEST_F(GpsExchange, RefusedLoginAndBusyPort) {
  // Not the password the radio expects, so every login fails; the exchange still opens the port
  // three times before it reports.
  values.dealerPassword = "1";
  EXPECT_EQ(write(), Outcome::LoginFailed);
  EXPECT_EQ(link.opens(), 3);
  EXPECT_EQ(sink.texts, QStringList{"请检查串口与对讲机是否连接或者经销商密码错误!"});
  sink.texts.clear();
  link.setOpenError("busy");
  // The password is still wrong here, yet the port's failure is what counts: opening comes before
  // the login.
  EXPECT_EQ(read(), Outcome::PortError);
  EXPECT_EQ(sink.texts, QStringList{"串口已经被使用!"});
}

// The line drops on each command in turn: the cable's failure, never the
// dealer password's, unless the settings had gone out (then unverified).
TEST_F(GpsExchange, AHangUpIsTheLinesFailureNeverTheLogins) {
  // Command 4 is the first settings frame. Even when the line drops before the radio takes it, the
  // frame has left, so the outcome is Unverified; up to command 3 nothing but the login and the
  // 0x00F0 frames went out.
  const struct {
    int command;  // the one the line drops on; the login is the first
    sim::HangUpAt at;
    Outcome outcome;
    QString message;
  } cases[] = {
      {1, sim::HangUpAt::Arrival, Outcome::PortError, msg::kLinkLost},
      {1, sim::HangUpAt::Answered, Outcome::PortError, msg::kLinkLost},
      {2, sim::HangUpAt::Arrival, Outcome::PortError, msg::kLinkLost},
      {2, sim::HangUpAt::Answered, Outcome::PortError, msg::kLinkLost},
      {3, sim::HangUpAt::Handled, Outcome::PortError, msg::kLinkLost},
      {4, sim::HangUpAt::Arrival, Outcome::Unverified, msg::kWriteFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // These hide the fixture's members of the same names, giving each case a line that has not
    // hung up yet and counts of its own. The values still come from the fixture through hooks().
    sim::Radio radio;
    sim::VirtualLink link(radio);
    test::RecordingSink sink;
    // The number of commands let through first: 3 for a drop on command 4.
    radio.faults().hangUpAfter = c.command - 1;
    radio.faults().hangUpAt = c.at;
    EXPECT_EQ(WriteGps(link, sink, QStringLiteral("COM3"), hooks()), c.outcome);
    EXPECT_EQ(sink.texts, QStringList{c.message});
    EXPECT_EQ(link.opens(), 1) << "never retried after a hang-up";
  }
}

TEST_F(GpsExchange, DeviceIdZeroIsTwelveZerosAndReadsBackEmpty) {
  values.deviceId = "0";
  EXPECT_EQ(write(), Outcome::Ok);
  EXPECT_EQ(memory(0xA0, 13), Hex("0C") + QByteArray(12, '0'));
  EXPECT_EQ(read(), Outcome::Ok);
  // With its leading zeros dropped, an ID of twelve zeros leaves nothing, so a stored "0" cannot
  // be told from an empty field on screen.
  EXPECT_EQ(shown->deviceId, "");
}

TEST_F(GpsExchange, GpsWriteAndBootMessagesOverwriteEachOther) {
  // The rest reads what this write leaves in memory, so the test stops here if it fails.
  ASSERT_EQ(write(), Outcome::Ok);
  std::optional<boot::BootDisplay> boot;
  boot::BootValues bootValues{"708219", "", ""};
  // Both variables are captured by reference, so the values assigned further down reach the second
  // boot exchange through these same hooks.
  const boot::BootHooks bootHooks{[&] { return bootValues; },
                                  [&](const boot::BootDisplay& d) { boot = d; }};
  EXPECT_EQ(boot::ReadBootMessages(link, sink, "COM3", bootHooks), Outcome::Ok);
  ASSERT_TRUE(boot.has_value());
  // Both pages keep a length byte and a text at 0x0080, so the GPS address and port read as a
  // valid first message.
  EXPECT_EQ(boot->message1, "1.2.3.4,80");
  EXPECT_EQ(boot->message2, "");  // 0x0093 still 0xFF: out of range

  // The second message has its length at 0x0093 and 18 characters from 0x0094 to 0x00A5. That runs
  // over the start of the device ID but stops short of the terminal ID at 0x00B0, which survives.
  bootValues = {"708219", "hi", QString(18, 'x')};
  EXPECT_EQ(boot::WriteBootMessages(link, sink, "COM3", bootHooks), Outcome::Ok);
  EXPECT_EQ(read(), Outcome::Ok);
  EXPECT_EQ(shown->address, "");  // "hi" holds no ","
  EXPECT_EQ(shown->port, "");
  EXPECT_EQ(shown->deviceId, "");  // 0x00A0 now holds an "x" (0x78): out of range
  EXPECT_EQ(shown->terminalId, "ABC");
}

TEST(VerifyGpsReply, JudgesAllFourFields) {
  // The first value, the dealer password, is not part of the reply and plays no role in the
  // verdict.
  const GpsValues screen{"x", "1.2.3.4", "80", "12345", "ABC"};
  const QByteArray ap = Hex("0A") + "1.2.3.4,80";
  const QByteArray dev = Hex("0C") + "000000012345";
  const QByteArray term = Hex("03") + "ABC";
  struct Case { const char* what; QByteArray ap, dev, term; bool ok; };
  // Each failing case spoils one field and leaves the other two as in the match, so a field that
  // went unchecked would show up by name.
  const Case cases[] = {
      {"match", ap, dev, term, true},
      {"address count 0", Hex("00") + "1.2.3.4,80", dev, term, false},
      {"address count 32", Hex("20") + "1.2.3.4,80", dev, term, false},
      {"no port item", Hex("07") + "1.2.3.4", dev, term, false},
      {"port differs", Hex("0A") + "1.2.3.4,81", dev, term, false},
      {"address with a blank", Hex("0A") + "1.2 3.4,80", dev, term, false},
      {"device ID count 0", ap, Hex("00") + "000000012345", term, false},
      {"device ID count 13", ap, Hex("0D") + "000000012345", term, false},
      {"device ID unpadded", ap, Hex("05") + "12345", term, false},
      {"device ID differs", ap, Hex("0C") + "000000012346", term, false},
      {"terminal ID count 0", ap, dev, Hex("00") + "ABC", false},
      {"terminal ID count 8", ap, dev, Hex("08") + "ABCDEFG", false},
      {"terminal ID case", ap, dev, Hex("03") + "abc", false},
  };
  for (const Case& c : cases) {
    const QByteArray reply = ReplyText(0x80, Region(c.ap, c.dev, c.term));
    // The reply is hex text, two characters a byte: 2 x (4 header bytes + 64 data bytes) = 136.
    ASSERT_EQ(reply.size(), 136);
    // An empty string means the reply matches the screen; "11" means it does not.
    EXPECT_EQ(VerifyGpsReply(reply, screen), c.ok ? "" : "11") << c.what;
  }
  const QByteArray good = ReplyText(0x80, Region(ap, dev, term));
  // One byte short. The lost byte is fill behind the terminal ID, so the length alone causes the
  // refusal.
  EXPECT_EQ(VerifyGpsReply(good.left(134), screen), "11");
}

TEST(VerifyGpsReply, ADeviceIdInsideTheStoredOneIsNotAMatch) {
  const QByteArray reply =
      ReplyText(0x80, Region(Hex("0A") + "1.2.3.4,80", Hex("0C") + "000000012345", Hex("03") + "ABC"));
  // The typed ID is compared with the whole stored one after padding: "2345" becomes 000000002345,
  // which differs from 000000012345, although a substring search would find it.
  for (const char* id : {"1", "2345", "12", "0"})
    EXPECT_EQ(VerifyGpsReply(reply, {"x", "1.2.3.4", "80", id, "ABC"}), "11") << id;
  // Leading zeros make no difference up to 12 digits, since all three pad to the same text.
  for (const char* id : {"12345", "012345", "000000012345"})
    EXPECT_EQ(VerifyGpsReply(reply, {"x", "1.2.3.4", "80", id, "ABC"}), "") << id;
  // The same number again, but 13 digits long, which the 12-digit field cannot hold.
  EXPECT_EQ(VerifyGpsReply(reply, {"x", "1.2.3.4", "80", "0000000012345", "ABC"}), "11");
}

TEST(ShowGpsReply, DecodesOrEmptiesEachField) {
  struct Case {
    const char* what;
    QByteArray ap, dev, term;
    QString address, port, deviceId, terminalId;
  };
  // Fields are decoded independently, so a bad count empties its own field and not the others. The
  // address text is split at a blank as well as at a comma, and without a separator both address
  // and port stay empty. Showing is more lenient than verifying: a device ID of 4 digits, "0123",
  // is displayed as "123".
  const Case cases[] = {
      {"all", Hex("0A") + "1.2.3.4,80", Hex("0C") + "000000012345", Hex("03") + "ABC",
       "1.2.3.4", "80", "12345", "ABC"},
      {"new radio", Hex("FF"), Hex("FF"), Hex("FF"), "", "", "", ""},
      {"counts 0", Hex("00"), Hex("00"), Hex("00"), "", "", "", ""},
      {"no comma", Hex("07") + "1.2.3.4", Hex("0C") + "000000000000", Hex("07") + "ABCDEFG",
       "", "", "", "ABCDEFG"},
      {"blank splits", Hex("0A") + "1.2 3.4,80", Hex("04") + "0123", Hex("08") + "ABCDEFG",
       "1.2", "3.4", "123", ""},
      {"comma last", Hex("08") + "1.2.3.4,", Hex("0D"), Hex("01") + "Z", "1.2.3.4", "", "", "Z"},
  };
  for (const Case& c : cases) {
    const GpsDisplay d = ShowGpsReply(ReplyText(0x80, Region(c.ap, c.dev, c.term)));
    EXPECT_EQ(d.address, c.address) << c.what;
    EXPECT_EQ(d.port, c.port) << c.what;
    EXPECT_EQ(d.deviceId, c.deviceId) << c.what;
    EXPECT_EQ(d.terminalId, c.terminalId) << c.what;
  }
}

// One key press: the field's text, the selected part of it and the character typed, then the
// expected action and whether the focus moves.
struct KeyCase {
  const char* what;
  QString text, selected, typed;
  KeyAction action;
  bool focus;
};
const QString kBs(kBackspaceChar);
const QString kCr(kReturnChar);

TEST(GpsInput, AddressStopsAtTwentyFiveBytes) {
  const QString zh(QChar(0x4E2D));
  // The limit is in bytes, two for the Chinese character: 24 + 2 = 26 is over 25, so it is
  // swallowed. The focus stays, since a one-byte character would still fit. A selection lets a key
  // through even when the field is full.
  const KeyCase cases[] = {
      {"room left", QString(24, 'a'), "", ",", KeyAction::Accept, false},
      {"full", QString(25, 'a'), "", "b", KeyAction::Swallow, true},
      {"full, backspace", QString(25, 'a'), "", kBs, KeyAction::Accept, false},
      {"full, selection", QString(25, 'a'), QString(25, 'a'), "b", KeyAction::Accept, false},
      {"chinese would cross", QString(24, 'a'), "", zh, KeyAction::Swallow, false},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(AddressKey(c.text, c.selected, c.typed), (KeyDecision{c.action, c.focus})) << c.what;
}

TEST(GpsInput, PortTakesFiveDigitsAndHandsOverTheFocus) {
  // Without a selection, a dot, a sixth digit and enter move the focus on, but a letter does not.
  // With a selection the focus never moves, and a letter turns into a backspace that deletes the
  // selected text.
  const KeyCase cases[] = {
      {"digit", "8", "", "0", KeyAction::Accept, false},
      {"sixth digit", "12345", "", "6", KeyAction::Swallow, true},
      {"dot", "80", "", ".", KeyAction::Swallow, true},
      {"enter", "80", "", kCr, KeyAction::Accept, true},
      {"backspace", "12345", "", kBs, KeyAction::Accept, false},
      {"letter", "80", "", "a", KeyAction::Swallow, false},
      {"selection, digit", "12345", "5", "6", KeyAction::Accept, false},
      {"selection, dot", "12345", "5", ".", KeyAction::Accept, false},
      {"selection, letter deletes it", "12345", "5", "a", KeyAction::Backspace, false},
      {"selection, enter", "12345", "12345", kCr, KeyAction::Accept, false},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(PortKey(c.text, c.selected, c.typed), (KeyDecision{c.action, c.focus})) << c.what;
}

TEST(GpsInput, IdsTakeTwelveDigitsAndLetters) {
  // Only ASCII digits and letters count; QChar::isLetter would also let the Chinese and the
  // Latin-1 letter in. A selection turns two rules round: a dot is accepted, and a letter deletes
  // the selection instead of replacing it. Unlike the port, a full field keeps the focus.
  const KeyCase cases[] = {
      {"digit", "", "", "7", KeyAction::Accept, false},
      {"upper", "1", "", "Z", KeyAction::Accept, false},
      {"lower", "1", "", "z", KeyAction::Accept, false},
      {"thirteenth", QString(12, '1'), "", "1", KeyAction::Swallow, false},
      {"dot", "1", "", ".", KeyAction::Swallow, false},
      {"blank", "1", "", " ", KeyAction::Swallow, false},
      {"chinese", "1", "", QString(QChar(0x4E2D)), KeyAction::Swallow, false},
      {"latin-1 letter", "1", "", QString(QChar(0xE9)), KeyAction::Swallow, false},
      {"backspace", QString(12, '1'), "", kBs, KeyAction::Accept, false},
      {"enter", "1", "", kCr, KeyAction::Accept, false},
      {"selection, dot", "123", "3", ".", KeyAction::Accept, false},
      {"selection, letter deletes it", "123", "3", "a", KeyAction::Backspace, false},
      {"selection, digit", QString(12, '1'), "1", "2", KeyAction::Accept, false},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(IdKey(c.text, c.selected, c.typed), (KeyDecision{c.action, c.focus})) << c.what;
}

}  // namespace
