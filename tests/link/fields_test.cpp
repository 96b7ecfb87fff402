#include <gtest/gtest.h>

#include "link/fields.h"
#include "support/hex.h"

using namespace pw;
using pw::test::Hex;
using pw::test::Spaced;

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
  EXPECT_FALSE(PaddedField("1234567890123456").has_value());
}
