// The simulated radio, one command at a time, with the byte strings spelled out.
#include "sim/radio.h"

#include <QList>
#include <gtest/gtest.h>

#include "support/hex.h"

namespace pw::sim {
namespace {

using test::Hex;
using test::Spaced;

// Every test starts from a fresh Radio, sends it commands through command() and compares the bytes
// that come back; an empty QByteArray stands for no answer. Login, echo, memory and faults live in
// the Radio, so a command's answer depends on those sent before it. One table checks single
// exchanges after a set-up, another runs a fixed login, write and read under each fault. The
// remaining tests look at state that an answer alone does not show, such as memory, the login flag
// and the stored password.
const QByteArray kLogin = QByteArray("RKMB_DRX") + "708219";

struct Exchange {
  const char* name;
  // Their answers are not checked, so a set-up command that fails shows only through the final
  // answer.
  QList<QByteArray> before;  // commands sent first, answers ignored
  QByteArray command;
  QByteArray answer;
};

class RadioAnswers : public ::testing::TestWithParam<Exchange> {};

TEST_P(RadioAnswers, GivesTheRadiosAnswer) {
  Radio radio;
  // Set-up and tested command share one Radio; a new one here would lose the login and the echo
  // setting.
  for (const QByteArray& c : GetParam().before) radio.command(c);
  EXPECT_EQ(Spaced(radio.command(GetParam().command)), Spaced(GetParam().answer));
}

// A write is 57, a two-byte address, a count and exactly that many data bytes. Memory ends after
// 0x00FF: one byte at 0xFF fits, two do not, and a read of 0x11 bytes at 0xF0 would end at 0x101.
// A read answer repeats its four-byte header before the data. The read at 0x48 shows how the
// password is stored: a count of 06, six ASCII digits, then an unwritten FF.
INSTANTIATE_TEST_SUITE_P(
    Commands, RadioAnswers,
    ::testing::Values(
        Exchange{"LoginRight", {}, kLogin, Hex("06")},
        Exchange{"LoginWrong", {}, QByteArray("RKMB_DRX708218"), {}},
        Exchange{"LoginLonger", {}, QByteArray("RKMB_DRX7082190"), {}},
        Exchange{"LoginWithoutPassword", {}, QByteArray("RKMB_DRX"), {}},
        Exchange{"EchoOffAnswersOk", {}, QByteArray("ATE0\r"), QByteArray("\r\nOK\r\n")},
        Exchange{"EchoOnRepeatsCommands", {"ATE1\r"}, kLogin, kLogin + Hex("06")},
        Exchange{"EchoOffAgain", {"ATE1\r", "ATE0\r"}, kLogin, Hex("06")},
        Exchange{"WriteNeedsLogin", {}, Hex("57 00 10 01 AA"), {}},
        Exchange{"ReadNeedsLogin", {}, Hex("52 00 10 01"), {}},
        Exchange{"WriteAfterLogin", {kLogin}, Hex("57 00 10 01 AA"), Hex("06")},
        Exchange{"WriteDataShorterThanCount", {kLogin}, Hex("57 00 10 03 AA BB"), {}},
        Exchange{"WriteDataLongerThanCount", {kLogin}, Hex("57 00 10 01 AA BB"), {}},
        Exchange{"WriteCountZero", {kLogin}, Hex("57 00 10 00"), {}},
        Exchange{"WritePastTheEnd", {kLogin}, Hex("57 00 FF 02 AA BB"), {}},
        Exchange{"WriteLastByte", {kLogin}, Hex("57 00 FF 01 AA"), Hex("06")},
        Exchange{"ReadHeaderThenData", {kLogin}, Hex("52 00 48 08"),
                 Hex("52 00 48 08 06 37 30 38 32 31 39 FF")},
        Exchange{"ReadBackAWrite", {kLogin, Hex("57 00 20 02 12 34")}, Hex("52 00 1F 04"),
                 Hex("52 00 1F 04 FF 12 34 FF")},
        Exchange{"ReadWithTrailingByte", {kLogin}, Hex("52 00 10 01 00"), {}},
        Exchange{"ReadPastTheEnd", {kLogin}, Hex("52 00 F0 11"), {}},
        Exchange{"UnknownCommand", {kLogin}, Hex("58 00 10 01"), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Radio, ClosingTheLinkEndsProgrammingMode) {
  Radio radio;
  radio.command(kLogin);
  // Without this check a login that never worked would let the later EXPECT_FALSE pass for
  // nothing.
  ASSERT_TRUE(radio.loggedIn());
  radio.linkClosed();
  EXPECT_FALSE(radio.loggedIn());
  EXPECT_EQ(radio.command(Hex("57 00 10 01 AA")), QByteArray());
  // The cast matters where char is signed: the byte would otherwise compare as -1, not 255.
  EXPECT_EQ(quint8(radio.memory()[0x10]), 0xFF);
}

TEST(Radio, WritesLandAtTheirAddressAndTheNewPasswordUnlocks) {
  Radio radio;
  radio.command(kLogin);
  // Count 03 and the digits 31 32 33 go to 0x48 to 0x4B. The last three digits of the old password
  // stay behind them, so "123" comes out only if the count is obeyed.
  ASSERT_EQ(radio.command(Hex("57 00 48 04 03 31 32 33")), Hex("06"));
  EXPECT_EQ(radio.dealerPassword(), "123");
  // Ends the session first, so the logins below are judged by the stored password alone.
  radio.linkClosed();
  EXPECT_EQ(radio.command(kLogin), QByteArray());
  EXPECT_EQ(radio.command("RKMB_DRX123"), Hex("06"));
}

TEST(Radio, RefusedWriteLeavesMemoryAlone) {
  Radio radio;
  radio.command(kLogin);
  // A copy by value keeps the bytes as they were, whatever the next command does to the radio.
  const QByteArray before = radio.memory();
  // Count 3 with two data bytes: the check must come before any byte is stored, or AA and BB would
  // be left at 0x10.
  radio.command(Hex("57 00 10 03 AA BB"));
  EXPECT_EQ(radio.memory(), before);
}

TEST(Radio, APasswordCountOutside1To7UnlocksNothing) {
  // 00 and 08 lie just outside the range, and FF is what an unwritten byte reads as.
  for (const char* stored : {"00", "08", "FF"}) {
    SCOPED_TRACE(stored);
    Radio radio;
    // Set directly in memory, leaving the digits after it intact, so only the count can make the
    // right login fail.
    radio.memory()[Radio::kPasswordAddress] = Hex(stored)[0];
    // With a count of 00 the bare prefix would match an empty password if zero were accepted.
    EXPECT_EQ(radio.command("RKMB_DRX"), QByteArray());
    EXPECT_EQ(radio.command(kLogin), QByteArray());
  }
}

// Each fault against the login, a write and a read.
struct FaultCase {
  const char* name;
  Faults faults;
  // Expected answers in the order sent. The read covers the address just written, so its first
  // data byte also tells whether the write landed.
  QByteArray login, write, read;
};

class RadioFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(RadioFaults, ChangeTheAnswers) {
  const FaultCase& c = GetParam();
  Radio radio;
  // Set before the first command, because hangUpAfter counts from the login.
  radio.faults() = c.faults;
  EXPECT_EQ(Spaced(radio.command(kLogin)), Spaced(c.login));
  EXPECT_EQ(Spaced(radio.command(Hex("57 00 10 01 AA"))), Spaced(c.write));
  EXPECT_EQ(Spaced(radio.command(Hex("52 00 10 02"))), Spaced(c.read));
}

// Lets a table row change one fault and keep the defaults of the rest. A lambda without captures
// converts to the plain function pointer taken here.
Faults With(void (*set)(Faults&)) {
  Faults f;
  set(f);
  return f;
}

// Some faults change only the answer: after a wrong login reply the write is still accepted, and a
// withheld write answer still leaves AA in memory. readLengthDelta changes the data but not the
// count in the header, so a count of 02 comes with three bytes or one. With hangUpAfter at 2 the
// login and the write are answered and the read is not.
INSTANTIATE_TEST_SUITE_P(
    Faults, RadioFaults,
    ::testing::Values(
        FaultCase{"None", {}, Hex("06"), Hex("06"), Hex("52 00 10 02 AA FF")},
        FaultCase{"Silent", With([](Faults& f) { f.silent = true; }), {}, {}, {}},
        FaultCase{"WrongLoginReply", With([](Faults& f) { f.wrongLoginReply = true; }), Hex("15"),
                  Hex("06"), Hex("52 00 10 02 AA FF")},
        FaultCase{"DoubleAck", With([](Faults& f) { f.doubleAck = true; }), Hex("06 06"),
                  Hex("06 06"), Hex("52 00 10 02 AA FF")},
        FaultCase{"Echo", With([](Faults& f) { f.echo = true; }), kLogin + Hex("06"),
                  Hex("57 00 10 01 AA 06"), Hex("52 00 10 02 52 00 10 02 AA FF")},
        FaultCase{"ReadLonger", With([](Faults& f) { f.readLengthDelta = 1; }), Hex("06"),
                  Hex("06"), Hex("52 00 10 02 AA FF FF")},
        FaultCase{"ReadShorter", With([](Faults& f) { f.readLengthDelta = -1; }), Hex("06"),
                  Hex("06"), Hex("52 00 10 02 AA")},
        FaultCase{"WithholdWriteAck", With([](Faults& f) { f.withholdWriteAck = true; }),
                  Hex("06"), {}, Hex("52 00 10 02 AA FF")},
        FaultCase{"HangUpAfterTwo", With([](Faults& f) { f.hangUpAfter = 2; }), Hex("06"),
                  Hex("06"), {}},
        FaultCase{"DelayIsTheTransportsBusiness", With([](Faults& f) { f.delayMs = 300; }),
                  Hex("06"), Hex("06"), Hex("52 00 10 02 AA FF")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Radio, AfterHangingUpItAnswersNothingEver) {
  Radio radio;
  // Zero means that even the first command goes unanswered, and the login in it does not take
  // effect.
  radio.faults().hangUpAfter = 0;
  EXPECT_EQ(radio.command(kLogin), QByteArray());
  EXPECT_TRUE(radio.hungUp());
  EXPECT_FALSE(radio.loggedIn());
  // Changing the setting afterwards must not revive the radio: having hung up is a lasting state.
  radio.faults().hangUpAfter = -1;
  EXPECT_EQ(radio.command(kLogin), QByteArray());
}

}  // namespace
}  // namespace pw::sim
