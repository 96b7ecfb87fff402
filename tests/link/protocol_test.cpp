/*
 * Checks the command frames byte by byte, then runs Protocol against a simulated radio over a
 * virtual link, so no port or real waiting is involved. The link records its writes and waits and
 * keeps a virtual clock, from which the tests read what was sent and how long it took. Faults set
 * on the radio last until they are reset, and the login opens the link itself, so tests that log
 * in again close it first. The quick tests reuse the same fixture with the other timing.
 */
#include <gtest/gtest.h>

#include "link/frames.h"
#include "link/protocol.h"
#include "support/virtual_link.h"
#include "support/hex.h"
#include "support/recording_sink.h"

using namespace pw;
using pw::test::Hex;
using pw::test::Spaced;

TEST(Frames, HaveTheRadioLayout) {
  EXPECT_EQ(Spaced(frames::EchoOff()), Spaced(Hex("41 54 45 30 0D")));
  EXPECT_EQ(Spaced(frames::Login("708219")),
            Spaced(Hex("52 4B 4D 42 5F 44 52 58 37 30 38 32 31 39")));
  // A write is 57, the address with its high byte first, the data length, then the data. A read
  // has the same head with 52 and the length wanted, 64 being 40 in hex.
  EXPECT_EQ(Spaced(frames::Write(0x0050, Hex("03 61 62 63"))),
            Spaced(Hex("57 00 50 04 03 61 62 63")));
  EXPECT_EQ(Spaced(frames::Read(0x0010, 64)), Spaced(Hex("52 00 10 40")));
  // Counted in hex characters: 4 header bytes and 64 of data make 68 bytes, or 136 characters.
  EXPECT_EQ(frames::ReadReplyLength(64), 136);
}

TEST(Frames, OnlyALoneAckIsAnAck) {
  EXPECT_TRUE(frames::IsAck("06"));
  // Replies are hex text, so "0606" is two bytes and "5206" is an ACK behind another byte; neither
  // is a lone ACK.
  for (const char* reply : {"", "0606", "5206", "0600", "15"}) EXPECT_FALSE(frames::IsAck(reply)) << reply;
}

TEST(ResolvePortName, WindowsPrefixesLongNamesOnly) {
  EXPECT_EQ(ResolvePortName("COM9", PortNaming::Windows), "COM9");
  EXPECT_EQ(ResolvePortName("COM10", PortNaming::Windows), "\\\\.\\COM10");
  EXPECT_EQ(ResolvePortName("/dev/ttyUSB0", PortNaming::Posix), "/dev/ttyUSB0");
}

class ProtocolTest : public ::testing::Test {
 protected:
  // Members are built in this order, and each is handed the one before it, so the order must stay.
  sim::Radio radio;
  sim::VirtualLink link{radio};
  Protocol protocol{link};
  test::RecordingSink messages;
};

TEST_F(ProtocolTest, LoginSendsEchoOffTwiceThenThePassword) {
  EXPECT_TRUE(protocol.EnterProgrammingMode("708219", {500, false, true}));
  EXPECT_EQ(link.writes(), (QList<QByteArray>{"ATE0\r", "ATE0\r", "RKMB_DRX708219"}));
  // 100 ms after opening, 600 after each echo-off, then the login's own wait, which is the first
  // option.
  EXPECT_EQ(link.waits(), (QList<int>{100, 600, 600, 500}));
}

TEST_F(ProtocolTest, LoginIsRefusedUnlessTheReplyIsExactlyOneAck) {
  EXPECT_FALSE(protocol.EnterProgrammingMode("123456", {500, false, true}));  // wrong password
  link.close();
  radio.faults().doubleAck = true;
  EXPECT_FALSE(protocol.EnterProgrammingMode("708219", {500, false, true}));
  link.close();
  // Put back so that the next refusal can only come from the echo.
  radio.faults().doubleAck = false;
  radio.faults().echo = true;
  EXPECT_FALSE(protocol.EnterProgrammingMode("708219", {500, false, true}));
}

TEST_F(ProtocolTest, LoginWithoutEchoOffSendsOnlyThePassword) {
  EXPECT_TRUE(protocol.EnterProgrammingMode("708219", {300, false, false}));
  EXPECT_EQ(link.writes(), (QList<QByteArray>{"RKMB_DRX708219"}));
  EXPECT_EQ(link.waits(), (QList<int>{100, 300}));
}


TEST(Frames, AnswerLengthIsTheShapeTheRadioAnswersWith) {
  struct Case {
    QByteArray frame;
    int length;
  };
  // These lengths are in bytes: one for the ACK to a write, 4 + 64 = 68 for a read. "R\x00" ends
  // at its NUL when made from a C string, so that frame is the lone letter R, too short to hold a
  // length, and gives 0.
  for (const Case& c : {Case{frames::Write(0x0050, Hex("03 61 62 63")), 1}, Case{frames::Read(0x0010, 64), 68},
                        Case{frames::Read(0x0048, 255), 259}, Case{frames::EchoOff(), 0},
                        Case{QByteArray("R\x00"), 0}})
    EXPECT_EQ(frames::AnswerLength(c.frame), c.length) << c.frame.toHex().constData();
}

// Quick timing on the virtual clock: the link delivers an answer's last byte
// 10 ms (its latency) + the radio's delay after the command, and the chunk that
// the whole wait sees 100 ms after that.
class QuickProtocolTest : public ProtocolTest {
 protected:
  void SetUp() override { protocol.setTiming(Timing::Quick); }
  // Virtual milliseconds from the last write to the end of the wait after it.
  qint64 waitedAfterLastWrite() const {
    // Events are walked in order and each write replaces the last, so the loop ends with the
    // latest one.
    qint64 written = -1;
    for (const auto& e : link.events())
      if (e.kind == sim::VirtualLink::Event::Write) written = e.at;
    return link.now() - written;
  }
};

TEST_F(QuickProtocolTest, AWaitEndsAGuardAfterTheAnswerUnlessOnlyTheDeadlineWouldSeeIt) {
  struct Case {
    const char* what;
    int delayMs;
    qint64 waited;  // after the read frame, whose wait is 500 ms
    bool whole;
  };
  // The deadline is 500 ms. A delay of 389 puts the last byte at 399 and its chunk's end at 499,
  // just in time, so the wait ends at 399 plus the guard. A delay of 391 makes that 401 and 501:
  // the wait runs its full 500 and the reply is not whole.
  const int guard = kQuickGuardMs;
  for (const Case& c : {
           Case{"at once", 0, 10 + guard, true},
           Case{"in 20 ms", 10, 20 + guard, true},
           Case{"late, its chunk ending just inside the wait", 389, 399 + guard, true},
           // The whole wait would not have seen it: neither does quick.
           Case{"late, its chunk ending just after the wait", 391, 500, false},
           Case{"after the wait", 600, 500, false},
       }) {
    SCOPED_TRACE(c.what);
    // The login runs without delay, so only the read frame meets the delay under test.
    radio.faults().delayMs = 0;
    ASSERT_TRUE(protocol.EnterProgrammingMode("708219", {500, false, true}));
    radio.faults().delayMs = c.delayMs;
    const QByteArray reply = protocol.ReadFrame(0x0010, 4, 500);
    EXPECT_EQ(waitedAfterLastWrite(), c.waited);
    EXPECT_EQ(reply.size() == frames::ReadReplyLength(4), c.whole) << reply.constData();
    link.close();
  }
}

TEST_F(QuickProtocolTest, LoginWaitsForEachEchoOffAnswerAndJudgesTheLoginAsFixedDoes) {
  EXPECT_TRUE(protocol.EnterProgrammingMode("708219", {500, false, true}));
  EXPECT_EQ(link.writes(), (QList<QByteArray>{"ATE0\r", "ATE0\r", "RKMB_DRX708219"}));
  // The settle after opening, then each command's answer and the guard.
  EXPECT_EQ(link.now(), kQuickOpenSettleMs + 3 * (10 + kQuickGuardMs));
  link.close();
  // Whatever trails the acknowledgement inside the guard is seen.
  radio.faults().doubleAck = true;
  EXPECT_FALSE(protocol.EnterProgrammingMode("708219", {500, false, true}));
  link.close();
  radio.faults().doubleAck = false;
  radio.faults().echo = true;
  EXPECT_FALSE(protocol.EnterProgrammingMode("708219", {500, false, true}));
}

TEST_F(QuickProtocolTest, ASilentRadioCostsTheWholeWaits) {
  // The settle is still the quick one; only the waits for answers run in full. Both echo-offs go
  // unanswered and the login is sent all the same.
  radio.faults().silent = true;
  EXPECT_FALSE(protocol.EnterProgrammingMode("708219", {500, false, true}));
  EXPECT_EQ(link.now(), kQuickOpenSettleMs + 600 + 600 + 500);
}
