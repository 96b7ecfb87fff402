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
  EXPECT_EQ(Spaced(frames::Write(0x0050, Hex("03 61 62 63"))),
            Spaced(Hex("57 00 50 04 03 61 62 63")));
  EXPECT_EQ(Spaced(frames::Read(0x0010, 64)), Spaced(Hex("52 00 10 40")));
  EXPECT_EQ(frames::ReadReplyLength(64), 136);
}

TEST(Frames, OnlyALoneAckIsAnAck) {
  EXPECT_TRUE(frames::IsAck("06"));
  for (const char* reply : {"", "0606", "5206", "0600", "15"}) EXPECT_FALSE(frames::IsAck(reply)) << reply;
}

TEST(ResolvePortName, WindowsPrefixesLongNamesOnly) {
  EXPECT_EQ(ResolvePortName("COM9", PortNaming::Windows), "COM9");
  EXPECT_EQ(ResolvePortName("COM10", PortNaming::Windows), "\\\\.\\COM10");
  EXPECT_EQ(ResolvePortName("/dev/ttyUSB0", PortNaming::Posix), "/dev/ttyUSB0");
}

class ProtocolTest : public ::testing::Test {
 protected:
  sim::Radio radio;
  sim::VirtualLink link{radio};
  Protocol protocol{link};
  test::RecordingSink messages;
};

TEST_F(ProtocolTest, LoginSendsEchoOffTwiceThenThePassword) {
  EXPECT_TRUE(protocol.EnterProgrammingMode("708219", {500, false, true}));
  EXPECT_EQ(link.writes(), (QList<QByteArray>{"ATE0\r", "ATE0\r", "RKMB_DRX708219"}));
  EXPECT_EQ(link.waits(), (QList<int>{100, 600, 600, 500}));
}

TEST_F(ProtocolTest, LoginIsRefusedUnlessTheReplyIsExactlyOneAck) {
  EXPECT_FALSE(protocol.EnterProgrammingMode("123456", {500, false, true}));  // wrong password
  link.close();
  radio.faults().doubleAck = true;
  EXPECT_FALSE(protocol.EnterProgrammingMode("708219", {500, false, true}));
  link.close();
  radio.faults().doubleAck = false;
  radio.faults().echo = true;
  EXPECT_FALSE(protocol.EnterProgrammingMode("708219", {500, false, true}));
}

TEST_F(ProtocolTest, LoginWithoutEchoOffSendsOnlyThePassword) {
  EXPECT_TRUE(protocol.EnterProgrammingMode("708219", {300, false, false}));
  EXPECT_EQ(link.writes(), (QList<QByteArray>{"RKMB_DRX708219"}));
  EXPECT_EQ(link.waits(), (QList<int>{100, 300}));
}

