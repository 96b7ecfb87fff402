// A trace never shows a password: not in the login, not in a frame that
// writes one, not in a reply that reads one back, not in a radio's echo.
#include <gtest/gtest.h>

#include "link/frames.h"
#include "programming/link/trace_mask.h"
#include "support/hex.h"
#include "support/layout_tables.h"

namespace pw::programming {
namespace {

using pw::test::Hex;

TEST(TraceMask, LoginShowsThePrefixButNotThePassword) {
  TraceMask m;
  EXPECT_EQ(m.sent(frames::Login("123456")), "52 4B 4D 42 5F 44 52 58 ** ** ** ** ** **");
}

TEST(TraceMask, WriteFramesHideOnlyPasswordFields) {
  struct Case {
    const char* what;
    QByteArray frame;
    QString shown;
  };
  const Case cases[] = {
      {"APN name: nothing secret", Hex("57 00 50 04 03 61 62 63"), "57 00 50 04 03 61 62 63"},
      {"new dealer password", Hex("57 00 48 04 03 61 62 63"), "57 00 48 04 ** ** ** **"},
      {"APN password", Hex("57 00 70 03 02 61 62"), "57 00 70 03 ** ** **"},
      {"boot message", Hex("57 00 80 02 01 41"), "57 00 80 02 01 41"},
      {"echo-off", frames::EchoOff(), "41 54 45 30 0D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TraceMask m;
    EXPECT_EQ(m.sent(c.frame), c.shown);
  }
}

TEST(TraceMask, MainWriteHidesTheAccountPasswordField) {
  QByteArray data(49, char(0xFF));
  TraceMask m;
  const QStringList shown = m.sent(frames::Write(0x0010, data)).split(' ');
  ASSERT_EQ(shown.size(), 53);
  for (int i = 0; i < 53; ++i) {
    const int address = 0x10 + i - 4;
    EXPECT_EQ(shown[i] == "**", i >= 4 && address >= 0x30 && address < 0x40) << i;
  }
}

TEST(TraceMask, ReadRepliesHidePasswordBytesAcrossChunks) {
  TraceMask m;
  m.sent(Hex("52 00 44 08"));  // 0x44..0x4B: four plain bytes, then the dealer password
  EXPECT_EQ(m.received(Hex("52 00 44 08 01 02")), "52 00 44 08 01 02");
  EXPECT_EQ(m.received(Hex("03 04 06 31 32 33")), "03 04 ** ** ** **");
  m.sent(Hex("52 00 50 08"));
  EXPECT_EQ(m.received(Hex("52 00 50 08 61 62 63 64 65 66 67 68")), "52 00 50 08 61 62 63 64 65 66 67 68");
}

TEST(TraceMask, AnEchoingRadioDoesNotRevealTheLoginOrTheReadBack) {
  TraceMask m;
  const QByteArray login = frames::Login("999999");
  m.sent(login);
  EXPECT_EQ(m.received(login + QByteArray(1, 0x06)), "52 4B 4D 42 5F 44 52 58 ** ** ** ** ** ** 06");

  m.sent(Hex("52 00 48 02"));
  // The echo of the read, then its reply: header, count, first password byte.
  const QString shown = m.received(Hex("52 00 48 02 52 00 48 02 06 31"));
  EXPECT_TRUE(shown.endsWith("** **")) << shown.toStdString();
}

// Masking follows the passwords, not positions: whatever comes before an echo,
// however a reply is cut into chunks, a password is hidden wherever it turns
// up, and the bytes around it stay readable.
TEST(TraceMask, PasswordsAreHiddenWhereverTheyAppearAndNothingElse) {
  TraceMask m;
  m.sent(frames::Login("708219"));
  EXPECT_EQ(m.received(Hex("0D 0A 52 49 4E 47 0D 0A") + frames::Login("708219") + Hex("06")),
            "0D 0A 52 49 4E 47 0D 0A 52 4B 4D 42 5F 44 52 58 ** ** ** ** ** ** 06");

  // Echo of a read of 0x40..0x4F, then the reply; the dealer password at 0x48
  // holds "12", and the bytes after it are plain.
  m.sent(Hex("52 00 40 10"));
  const QByteArray reply = Hex("52 00 40 10 00 01 02 03 04 05 06 07 02 31 32 FF FF FF FF FF");
  EXPECT_EQ(m.received(Hex("52 00 40 10") + reply),
            "52 00 40 10 52 00 40 10 00 01 02 03 04 05 06 07 ** ** ** FF FF FF FF FF");

  // The password read back is known from now on: in a later frame and split
  // over two chunks.
  EXPECT_EQ(m.sent(Hex("57 00 80 03 02 31 32")), "57 00 80 03 02 ** **");
  m.sent(Hex("52 00 80 02"));
  EXPECT_EQ(m.received(Hex("41 31")), "41 **");
  EXPECT_EQ(m.received(Hex("32 42")), "** 42");
}

// Each table is taken from the tests' own list: a region the program's list of
// secrets leaves out shows its passwords here. A write frame shows every other
// byte; a read reply may hide a few more, as it could follow an echo.
TEST(TraceMask, EveryLayoutTablesPasswordsAreHidden) {
  for (const auto& table : test::LayoutTables()) {
    SCOPED_TRACE(table.page.toStdString());
    for (const MemoryField& f : table.fields) {
      TraceMask m;
      const QStringList shown = m.sent(frames::Write(f.address, QByteArray(f.width, 'a'))).split(' ');
      ASSERT_EQ(shown.size(), 4 + f.width);
      for (int i = 4; i < shown.size(); ++i) EXPECT_EQ(shown[i] == "**", f.secret) << f.name << " byte " << i;
    }

    TraceMask m;
    const QByteArray read = frames::Read(table.read.address, table.read.count);
    m.sent(read);
    const QStringList shown = m.received(read + QByteArray(table.read.count, 'a')).split(' ');
    ASSERT_EQ(shown.size(), 4 + table.read.count);
    for (const MemoryField& f : table.fields) {
      if (!f.secret) continue;
      for (int a = f.address; a < f.end(); ++a)
        EXPECT_EQ(shown[4 + a - table.read.address], "**") << f.name << " address " << a;
    }
  }
}

}  // namespace
}  // namespace pw::programming
