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
