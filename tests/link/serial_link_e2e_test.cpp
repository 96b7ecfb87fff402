// SerialLink over a pseudo-terminal whose master end the test plays by hand.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "link/serial_link.h"
#include "support/hex.h"
#include "support/pty_pair.h"
#include "support/wait_until.h"

namespace pw {
namespace {

using test::Hex;
using test::PtyPair;
using test::WaitUntil;

// Longer than the 100 ms silence that ends a chunk.
constexpr int kPastSilenceMs = 250;

// Opens the link on the pair's slave end before each test, while the test plays the radio at the
// master end. A failed ASSERT in SetUp keeps the test body from running.
class SerialLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    link.setDeviceName(pty.slavePath());
    ASSERT_NO_THROW(link.open());
  }
  // Each emission of received carries one chunk as its first argument, so the list shows where
  // chunks were cut, which replyHex() cannot.
  QList<QByteArray> chunks(const QSignalSpy& spy) const {
    QList<QByteArray> out;
    for (const auto& args : spy) out.append(args.at(0).toByteArray());
    return out;
  }

  // Declared before the link, and so destroyed after it: the link closes its port while the pair
  // still exists.
  PtyPair pty;
  SerialLink link;
};

struct ChunkCase {
  // Becomes the end of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  QList<const char*> bursts;  // sent with a silence between them
  QByteArray replyHex;
};

// Takes WithParamInterface and not TestWithParam, since the fixture already brings in
// ::testing::Test and a second copy of that base would clash.
class ReplyHexTest : public SerialLinkTest, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(ReplyHexTest, EveryByteBecomesTwoUpperCaseDigitsInArrivalOrder) {
  const ChunkCase& c = GetParam();
  // The spy must exist before the first byte is sent, or it would miss chunks.
  QSignalSpy received(&link, &Link::received);
  for (const char* burst : c.bursts) {
    pty.send(Hex(burst));
    // Lets the event loop read the burst and the silence end its chunk. Without it two bursts
    // could run together into one.
    PumpDelay(kPastSilenceMs);
  }
  ASSERT_TRUE(WaitUntil([&] { return link.replyHex().size() == c.replyHex.size(); }));
  EXPECT_EQ(link.replyHex(), c.replyHex);
  QList<QByteArray> expectedChunks;
  for (const char* burst : c.bursts) expectedChunks.append(Hex(burst));
  EXPECT_EQ(chunks(received), expectedChunks);
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, ReplyHexTest,
    ::testing::Values(ChunkCase{"Ack", {"06"}, "06"},
                      ChunkCase{"OneChunk", {"06 00 FF 0A"}, "0600FF0A"},
                      ChunkCase{"TwoChunks", {"06 00", "FF 0A"}, "0600FF0A"},
                      ChunkCase{"ZeroBytesAreData", {"00", "00 00"}, "000000"},
                      ChunkCase{"LowerCaseNeverOccurs", {"AB CD EF"}, "ABCDEF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialLinkTest, LineRunsAt57600Baud8N1WithoutFlowControlOrSpecialBytes) {
  // Whatever the device was left at by the previous program ...
  link.close();
  termios tio{};
  ASSERT_TRUE(pty.slaveSettings(&tio));
  // Each setting here is the opposite of what the radio needs, so the checks below pass only if
  // opening really changed them.
  tio.c_cflag = (tio.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
  tio.c_iflag |= IXON | IXOFF | INPCK | ICRNL;
  tio.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  tio.c_oflag |= OPOST;
  cfsetspeed(&tio, B9600);
  ASSERT_TRUE(pty.setSlaveSettings(tio));
  // ... opening sets the radio's line.
  ASSERT_NO_THROW(link.open());
  ASSERT_TRUE(pty.slaveSettings(&tio));
  EXPECT_EQ(cfgetospeed(&tio), speed_t(B57600));
  EXPECT_EQ(cfgetispeed(&tio), speed_t(B57600));
  EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
  // No parity bit, no second stop bit and no hardware flow control; with CS8 above, that is 8N1.
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
  // Any of these would drop, change or swallow bytes: ICRNL, for one, turns 0D into 0A, and IXON
  // takes 11 and 13 for itself.
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | INPCK | ICRNL | INLCR | IGNCR | ISTRIP), tcflag_t(0));
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), tcflag_t(0));
  EXPECT_EQ(tio.c_oflag & OPOST, tcflag_t(0));
}

// Sends one byte and returns what `look` saw 20 ms later, from a run in which
// the line had been silent for less than the 100 ms that end a chunk. A run the
// machine stalled past that point proves nothing and is made again.
template <typename Look>
auto LookWhileChunkIsOpen(PtyPair& pty, SerialLink& link, Look look)
    -> std::optional<decltype(look())> {
  for (int run = 0; run < 10; ++run) {
    // The look may itself close the link, so a repeated run has to open it again.
    if (!link.isOpen()) link.open();
    // A stalled run's byte may have reached the reply by now and would spoil this one.
    link.clearReply();
    QElapsedTimer sinceSend;
    // Started before the send, so the time measured is never shorter than the line's silence.
    sinceSend.start();
    pty.send(Hex("15"));
    PumpDelay(20);
    auto seen = look();
    // Read after the look, so the look's own time counts too. The 80 ms limit stays 20 below the
    // silence that ends a chunk.
    if (sinceSend.elapsed() < 80) return seen;
    PumpDelay(kPastSilenceMs);  // the stalled run's chunk ends before the next run
  }
  // Ten stalled runs say something about the machine and nothing about the link, so callers skip
  // and do not fail.
  return std::nullopt;
}

TEST_F(SerialLinkTest, ChunkIsHeldUntilTheLineFallsSilent) {
  const auto seen = LookWhileChunkIsOpen(pty, link, [&] { return link.replyHex(); });
  if (!seen) GTEST_SKIP() << "the machine never ran the check within 80 ms";
  EXPECT_EQ(*seen, "");
  ASSERT_TRUE(WaitUntil([&] { return !link.replyHex().isEmpty(); }));
  EXPECT_EQ(link.replyHex(), "15");
}

TEST_F(SerialLinkTest, ChunksStopAt2048Bytes) {
  struct Case {
    int bytes;
    QList<int> chunkSizes;
  };
  // Exactly 2048 gives one chunk and no empty one after it; 5000 is 2048 + 2048 and a rest of 904
  // that leaves on silence.
  for (const Case& c : {Case{2048, {2048}}, Case{2050, {2048, 2}}, Case{5000, {2048, 2048, 904}}}) {
    SCOPED_TRACE(c.bytes);
    // The link is shared by all cases, so its reply must be emptied; the spy is new for each.
    link.clearReply();
    QSignalSpy received(&link, &Link::received);
    QByteArray burst(c.bytes, '\0');
    // Neighbouring bytes differ and all 256 values occur, zero among them, so a dropped or altered
    // byte shows in the comparison below.
    for (int i = 0; i < c.bytes; ++i) burst[i] = char(i * 7);
    pty.send(burst);
    ASSERT_TRUE(WaitUntil([&] { return link.replyHex().size() == 2 * c.bytes; }));
    // Gives a surplus chunk time to turn up before the sizes are counted.
    PumpDelay(kPastSilenceMs);
    QList<int> sizes;
    for (const QByteArray& chunk : chunks(received)) sizes.append(chunk.size());
    EXPECT_EQ(sizes, c.chunkSizes);
    EXPECT_EQ(link.replyHex(), burst.toHex().toUpper());
  }
}

TEST_F(SerialLinkTest, ClearEmptiesTheReplyAndLaterBytesAppend) {
  pty.send(Hex("15 15"));
  ASSERT_TRUE(WaitUntil([&] { return !link.replyHex().isEmpty(); }));
  link.clearReply();
  EXPECT_EQ(link.replyHex(), "");
  pty.send(Hex("06"));
  ASSERT_TRUE(WaitUntil([&] { return !link.replyHex().isEmpty(); }));
  EXPECT_EQ(link.replyHex(), "06");
}

TEST_F(SerialLinkTest, WritesReachTheLineWholeAndInOrder) {
  QSignalSpy sent(&link, &Link::sent);
  link.write(Hex("41 54 45 30 0D"));
  link.write(Hex("52 00 10 40"));
  link.write(QByteArray());  // nothing to send
  QByteArray line;
  // The bytes may arrive in pieces, so they are gathered until both frames, 5 + 4 = 9 bytes, are
  // in.
  ASSERT_TRUE(WaitUntil([&] {
    line += pty.drain();
    return line.size() >= 9;
  }));
  EXPECT_EQ(test::Spaced(line), "41 54 45 30 0D 52 00 10 40");
  // The empty write is not announced, so two signals stand for three calls.
  EXPECT_EQ(sent.count(), 2);
}

TEST_F(SerialLinkTest, ClosedLinkSendsNothingAndClosingTwiceIsHarmless) {
  link.close();
  link.close();
  EXPECT_FALSE(link.isOpen());
  QSignalSpy sent(&link, &Link::sent);
  link.write(Hex("06"));
  // Time for a stray byte to reach the master end; draining at once could miss it.
  PumpDelay(50);
  EXPECT_EQ(pty.drain(), QByteArray());
  EXPECT_EQ(sent.count(), 0);
}

TEST_F(SerialLinkTest, OpeningAnOpenLinkFailsAndLeavesItWorking) {
  // The refusal must leave the port already open alone, which the byte received afterwards shows.
  EXPECT_THROW(link.open(), LinkError);
  EXPECT_TRUE(link.isOpen());
  pty.send(Hex("06"));
  ASSERT_TRUE(WaitUntil([&] { return link.replyHex() == "06"; }));
}

TEST_F(SerialLinkTest, UnfinishedChunkIsDiscardedOnCloseAndTheLinkReopens) {
  // The look closes the link while the byte is still held, before silence could hand it over.
  const auto seen = LookWhileChunkIsOpen(pty, link, [&] {
    link.close();
    return link.replyHex();
  });
  if (!seen) GTEST_SKIP() << "the machine never ran the check within 80 ms";
  EXPECT_EQ(*seen, "");
  // Past the time the chunk would have ended: it must not surface late either.
  PumpDelay(kPastSilenceMs);
  EXPECT_EQ(link.replyHex(), "");
  ASSERT_NO_THROW(link.open());
  pty.send(Hex("06"));
  // Exactly "06": the discarded 15 must not come out in front of the first reply after reopening.
  ASSERT_TRUE(WaitUntil([&] { return link.replyHex() == "06"; }));
}

TEST_F(SerialLinkTest, HangUpClosesTheLinkAfterDeliveringWhatArrived) {
  pty.send(Hex("06 06"));
  // Long enough to read the bytes, too short for silence to end their chunk. Unlike close(), a
  // hang-up hands over what is held.
  PumpDelay(20);
  pty.hangUp();
  ASSERT_TRUE(WaitUntil([&] { return !link.isOpen(); }));
  EXPECT_EQ(link.replyHex(), "0606");
  QSignalSpy sent(&link, &Link::sent);
  link.write(Hex("06"));
  EXPECT_EQ(sent.count(), 0);
}

// Opening fails with a text that says why; the link stays closed.
QString OpenFailureText(SerialLink& link, const QString& device) {
  link.setDeviceName(device);
  try {
    link.open();
  } catch (const LinkError& e) {
    EXPECT_FALSE(link.isOpen());
    return QString::fromStdString(e.what());
  }
  // Reached only when the port opened. The empty text then fails the callers' own checks as well.
  ADD_FAILURE() << "opened " << device.toStdString();
  return QString();
}

TEST(SerialLinkOpen, FailureSaysWhy) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  QTemporaryFile regular;
  ASSERT_TRUE(regular.open());
  // Holds the slave end open for the whole test, which is what makes that port count as in use in
  // the cases below.
  SerialLink holder;
  holder.setDeviceName(pty.slavePath());
  ASSERT_NO_THROW(holder.open());

  struct Case {
    QString device;
    QString says;
  };
  const QList<Case> cases = {
      {QStringLiteral("/dev/pocwriter-no-such-port"), QStringLiteral("不存在")},
      {pty.slavePath(), QStringLiteral("已被其他程序占用")},
      {QStringLiteral("/dev/null"), QStringLiteral("不是串口")},
      {regular.fileName(), QStringLiteral("不是串口")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device.toStdString());
    SerialLink link;
    const QString text = OpenFailureText(link, c.device);
    EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
    EXPECT_TRUE(text.contains(c.device)) << text.toStdString();
    // The system's English may follow in brackets; what a user reads first is Chinese.
    QString head = text.left(text.indexOf(QStringLiteral("（")));
    // The path has Latin letters of its own, so it is taken out before looking for any. Where no
    // bracket was found, indexOf gives -1 and left(-1) keeps the whole text, so that is checked in
    // full.
    head.remove(c.device);
    EXPECT_FALSE(head.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << text.toStdString();
  }
}

TEST(SerialLinkOpen, PermissionDeniedNamesTheDevicesGroup) {
  // Root may open a device whatever its mode, so the refusal could not be brought about.
  if (::geteuid() == 0) GTEST_SKIP() << "root opens any device";
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  // Mode 0 shuts out even the owner, which the test's user normally is.
  ASSERT_EQ(::chmod(pty.slavePath().toLocal8Bit().constData(), 0), 0);
  SerialLink link;
  const QString text = OpenFailureText(link, pty.slavePath());
  EXPECT_TRUE(text.contains(QStringLiteral("没有权限"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("用户组"))) << text.toStdString();
}

}  // namespace
}  // namespace pw
