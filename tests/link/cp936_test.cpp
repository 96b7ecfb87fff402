#include <gtest/gtest.h>

#include <QList>

#include "link/cp936.h"
#include "support/hex.h"

using namespace pw;
using pw::test::Hex;
using pw::test::Spaced;

TEST(Cp936, EncodesWithTheWindows936Table) {
  struct Case { QString text; const char* bytes; };
  const Case cases[] = {
      {QStringLiteral("abc"), "61 62 63"},
      {QStringLiteral("中文"), "D6 D0 CE C4"},
      {QStringLiteral("€"), "80"},  // the Windows table, not plain GBK
      {QStringLiteral("开机"), "BF AA BB FA"},
      {QString(), ""},
  };
  for (const Case& c : cases) {
    const auto bytes = cp936::encode(c.text);
    ASSERT_TRUE(bytes.has_value()) << c.text.toStdString();
    EXPECT_EQ(Spaced(*bytes), Spaced(Hex(c.bytes))) << c.text.toStdString();
    EXPECT_EQ(cp936::decode(*bytes), c.text);
  }
}

TEST(Cp936, RefusesCharactersItCannotHold) {
  EXPECT_FALSE(cp936::encode(QStringLiteral("한국")).has_value());
  EXPECT_FALSE(cp936::encode(QString::fromUcs4(U"\U0001F600")).has_value());
}

// A raw-byte code point that did not come from a radio may spell bytes that read
// back as another text; written, it would fail the read-back or change the field.
TEST(Cp936, RawByteCodePointsOnlyWhereTheyReadBackAsThemselves) {
  struct Case { const char32_t* text; const char* bytes; };  // bytes "" = refused
  const Case cases[] = {
      {U"\U0010FF41", ""},            // would be written as "A"
      {U"\U0010FF80", ""},            // would read back as the euro sign
      {U"\U0010FFFF", ""},            // 0xFF reads back as U+F8F5
      {U"\U0010FF81A", ""},           // 81 41 is one double-byte character
      {U"\U0010FF81", "81"},          // a lone lead byte, as read from a radio
      {U"\u4E2D\U0010FF81", "D6 D0 81"},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUcs4(c.text);
    const auto bytes = cp936::encode(text);
    if (*c.bytes == '\0') {
      EXPECT_FALSE(bytes.has_value()) << Spaced(bytes.value_or("")).constData();
    } else {
      ASSERT_TRUE(bytes.has_value()) << c.bytes;
      EXPECT_EQ(Spaced(*bytes), Spaced(Hex(c.bytes)));
    }
  }
}

// Whatever the radio holds must survive being shown and written back unchanged.
TEST(Cp936, EveryByteSequenceSurvivesDecodeAndEncode) {
  QList<QByteArray> samples;
  for (int a = 0; a < 256; ++a) {
    samples.append(QByteArray(1, char(a)));
    for (int b = 0; b < 256; ++b) samples.append(QByteArray{char(a), char(b)});
  }
  samples.append(Hex("FF FF FF"));
  samples.append(Hex("D6 D0 81"));        // truncated double byte at the end
  samples.append(Hex("81 30 81 30 41"));  // four-byte GB18030 form is not cp936
  int failures = 0;
  for (const QByteArray& s : samples) {
    const auto back = cp936::encode(cp936::decode(s));
    if (!back || *back != s) {
      if (++failures < 10) ADD_FAILURE() << "does not survive: " << Spaced(s).constData();
    }
  }
  EXPECT_EQ(failures, 0);
}
