/*
 * Checks the helpers that lay text out as counted bytes and read it back from a reply. The
 * encoders return raw bytes, while DecodeCountedField and ByteAt work on a reply written as hex
 * text, which Reply() builds for both. Positions in that text count characters from 1, so the
 * first data byte, after 8 header characters, stands at 9.
 */
#include <gtest/gtest.h>

#include "link/fields.h"
#include "support/hex.h"

using namespace pw;
using pw::test::Hex;
using pw::test::Spaced;

// The field is 16 bytes: one count, at most 15 of text, and FF up to the end. The count is of
// bytes, whatever characters they make.
TEST(PaddedField, EncodesCountTextAndFill) {
  struct Case { QByteArray text; const char* expected; };
  const Case cases[] = {
      {"abc", "03 61 62 63 FF FF FF FF FF FF FF FF FF FF FF FF"},
      {"", "00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
      {"123456789012345", "0F 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35"},
      {Hex("D6 D0 CE C4"), "04 D6 D0 CE C4 FF FF FF FF FF FF FF FF FF FF FF"},
  };
  for (const Case& c : cases) {
    const auto field = PaddedField(c.text);
    ASSERT_TRUE(field.has_value()) << c.text.constData();
    EXPECT_EQ(Spaced(*field), Spaced(Hex(c.expected)));
  }
  // Sixteen bytes and their count would need 17, so the text is refused, not cut.
  EXPECT_FALSE(PaddedField("1234567890123456").has_value());
}

TEST(CountedText, IsCountThenTextWithoutFill) {
  EXPECT_EQ(Spaced(CountedText("abc")), Spaced(Hex("03 61 62 63")));
  EXPECT_EQ(Spaced(CountedText("")), Spaced(Hex("00")));
}

// Reply text as it stands in ReplyHex: 8 header characters, then two per byte.
static QByteArray Reply(const char* dataHex) {
  return QByteArray("52004808") + QByteArray(dataHex).replace(' ', "");
}

TEST(DecodeCountedField, AcceptsOnlyCountsInRange) {
  struct Case { const char* data; int lowest, highest; QByteArray text; bool accepted; };
  const Case cases[] = {
      {"03 61 62 63 00 00 00 00", 1, 7, "abc", true},
      {"03 61 62 63 00 00 00 00", 4, 7, "", false},
      {"00 61 62 63 00 00 00 00", 1, 7, "", false},
      {"FF 61 62 63 00 00 00 00", 1, 7, "", false},
      {"07 31 32 33 34 35 36 37", 1, 7, "1234567", true},
      {"07 31 32 33 34 35 36 37", 1, 6, "", false},
      {"08 31 32 33 34 35 36 37", 1, 99, "", false},  // never past the field
      {"02 FF 80 00 00 00 00 00", 1, 7, QByteArray("\xFF\x80"), true},  // bytes taken unchanged
  };
  for (const Case& c : cases) {
    // The count byte stands at 9 and the field is 8 bytes with it, which leaves 7 for text. A
    // count of 8 therefore fails even with a highest of 99.
    const DecodedField f = DecodeCountedField(Reply(c.data), 9, 8, c.lowest, c.highest);
    EXPECT_EQ(f.accepted, c.accepted) << c.data;
    EXPECT_EQ(f.text, c.text) << c.data;
  }
}

TEST(ByteAt, ReadsTheHexPair) {
  const QByteArray reply = Reply("01 FF 0A");
  EXPECT_EQ(ByteAt(reply, 9), 1);
  EXPECT_EQ(ByteAt(reply, 11), 255);
  EXPECT_EQ(ByteAt(reply, 13), 10);
  // The text is 8 + 6 = 14 characters long, so 15 is past its end; -1 cannot be mistaken for a
  // byte.
  EXPECT_EQ(ByteAt(reply, 15), -1);
}

TEST(SplitItems, CutsAtTheDelimiterAndAtBlanks) {
  struct Case { QByteArray text; char delimiter; QList<QByteArray> items; };
  const Case cases[] = {
      {"192.168.1.1", '.', {"192", "168", "1", "1"}},
      {"1..2.3", '.', {"1", "", "2", "3"}},
      {"1.2.3.", '.', {"1", "2", "3", ""}},
      {"1.2.3", '.', {"1", "2", "3"}},
      {"1.2.3.4,80", ',', {"1.2.3.4", "80"}},
      {"a b,80", ',', {"a", "b", "80"}},
      {"  x,y", ',', {"x", "y"}},
      {"\"a,b\",80", ',', {"a,b", "80"}},
      {"\"say \"\"hi\"\"\",1", ',', {"say \"hi\"", "1"}},
      {"", '.', {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitItems(c.text, c.delimiter), c.items) << c.text.constData();
}
