/*
 * Checks how the main page's values become the bytes a radio stores, and how a read reply is
 * compared with those values or decoded for display. Screen() supplies a valid set of values,
 * RegionOf() lays them out as the 64 bytes a radio would hold, and ReplyOf() turns those into the
 * hex text of a reply. Most tests then alter the stored bytes, the values or both, and look at
 * what the write, verify and show functions make of them. Offsets into the region are radio
 * addresses less 0x0010, so address 0x48 is offset 56.
 */
#include <gtest/gtest.h>

#include "link/fields.h"
#include "link/protocol.h"
#include "link/text_field.h"
#include "pages/main/main_region.h"
#include "support/hex.h"

using namespace pw;
using namespace pw::mainpage;
using pw::test::Hex;
using pw::test::Spaced;

namespace {

MainValues Screen() {
  MainValues v;
  v.ip = {"192", "168", "1", "1"};
  v.account = "1001";
  v.password = "pw";
  v.switchOn = true;
  v.switchOff = false;
  v.dealerPassword = "708219";
  return v;
}

// A read reply (header + 64 bytes from 0x0010) of a region holding `data`.
QByteArray ReplyOf(const QByteArray& region) {
  // The literal is already hex text: 52 is 'R', 0010 the address and 40 the count, 64. The region
  // must therefore be exactly 64 bytes long, or the header would misstate what follows.
  return QByteArray("52001040") + region.toHex().toUpper();
}

// The region as a radio would hold it after writing Screen().
QByteArray RegionOf(const MainValues& v) {
  QByteArray region = MainWriteData(v);
  // The write data ends with the switch byte at offset 48. Filler takes 49 to 55, the dealer
  // password's count sits at 56 and its padded text at 57 to 63, so 49 + 7 + 1 + 7 = 64. The
  // padding relies on a password of at most seven bytes.
  region.append(7, char(0xFF));
  const QByteArray pw = (v.setNewDealerPassword ? v.newDealerPassword : v.dealerPassword).toLatin1();
  region.append(char(pw.size()));
  region.append(pw);
  region.append(7 - pw.size(), char(0xFF));
  return region;
}

}  // namespace

TEST(MainWriteData, LaysOutTheRegion) {
  MainValues v = Screen();
  v.account.clear();
  const QByteArray data = MainWriteData(v);
  ASSERT_EQ(data.size(), 49);
  EXPECT_EQ(Spaced(data.mid(0, 16)), Spaced(Hex("0B 31 39 32 2E 31 36 38 2E 31 2E 31 FF FF FF FF")));
  EXPECT_EQ(Spaced(data.mid(16, 16)), Spaced(Hex("00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF")));
  EXPECT_EQ(Spaced(data.mid(32, 16)), Spaced(Hex("02 70 77 FF FF FF FF FF FF FF FF FF FF FF FF FF")));
  EXPECT_EQ(data.at(48), char(0x01));
  v.switchOn = false;
  EXPECT_EQ(MainWriteData(v).at(48), char(0x00));
}

// The limit is 15 encoded bytes, not characters: eight Chinese characters take 16 bytes in cp936
// and are refused. The IP counts with its dots, so "1920.168.100.100" is 16 bytes.
TEST(MainWriteData, RefusesTextsTheirFieldsCannotHold) {
  struct Case { const char* what; std::function<void(MainValues&)> change; };
  const Case cases[] = {
      {"account of 16 bytes", [](MainValues& v) { v.account = "1234567890123456"; }},
      {"password of 16 bytes", [](MainValues& v) { v.password = "abcdefghijklmnop"; }},
      {"IP text of 16 bytes", [](MainValues& v) { v.ip = {"1920", "168", "100", "100"}; }},
      {"account of 8 Chinese characters", [](MainValues& v) { v.account = QStringLiteral("一二三四五六七八"); }},
      {"character outside cp936", [](MainValues& v) { v.password = QStringLiteral("한"); }},
  };
  for (const Case& c : cases) {
    MainValues v = Screen();
    c.change(v);
    EXPECT_THROW(MainWriteData(v), InputRefused) << c.what;
  }
  MainValues v = Screen();
  v.account = "123456789012345";  // exactly 15 fits
  EXPECT_EQ(MainWriteData(v).size(), 49);
}

// Unlike the padded fields, this data stops after the text: "abc" gives four bytes, the count and
// three letters.
TEST(NewDealerPasswordData, IsACountedTextOfAtMostSevenBytes) {
  MainValues v = Screen();
  v.newDealerPassword = "abc";
  EXPECT_EQ(Spaced(NewDealerPasswordData(v)), Spaced(Hex("03 61 62 63")));
  v.newDealerPassword = "12345678";
  EXPECT_THROW(NewDealerPasswordData(v), InputRefused);
}

TEST(VerifyMainReply, MatchesOnlyWhenEveryFieldAgrees) {
  struct Case {
    const char* what;
    std::function<void(QByteArray& region)> stored;  // change what the radio holds
    std::function<void(MainValues& v)> screen;       // change what the window shows
    bool match;
  };
  // A generic lambda, so that one name fits both the region column and the values column.
  const auto none = [](auto&) {};
  const Case cases[] = {
      {"identical", none, none, true},
      {"IP item differs", none, [](MainValues& v) { v.ip[3] = "2"; }, false},
      {"IP text with three items", [](QByteArray& r) { r.replace(0, 16, *PaddedField("1.2.3")); }, none, false},
      {"IP count 16", [](QByteArray& r) { r[0] = 16; }, none, false},
      {"IP count 0", [](QByteArray& r) { r[0] = 0; }, none, false},
      {"empty account stored with count 0",
       [](QByteArray& r) { r.replace(16, 16, *PaddedField("")); }, [](MainValues& v) { v.account.clear(); }, true},
      {"count 0 but the window has an account", [](QByteArray& r) { r.replace(16, 16, *PaddedField("")); }, none, false},
      {"account count 16", [](QByteArray& r) { r[16] = 16; }, none, false},
      {"password differs in case", none, [](MainValues& v) { v.password = "PW"; }, false},
      {"switch byte 2", [](QByteArray& r) { r[48] = 2; }, none, false},
      {"switch off stored, on shown", [](QByteArray& r) { r[48] = 0; }, none, false},
      {"dealer password differs", none, [](MainValues& v) { v.dealerPassword = "111111"; }, false},
      {"dealer password count 8", [](QByteArray& r) { r[56] = 8; }, none, false},
      {"the ignored bytes 0x41-0x47", [](QByteArray& r) { r[50] = 0x12; }, none, true},
  };
  for (const Case& c : cases) {
    MainValues v = Screen();
    // The region is built before either change is applied. Were it built after c.screen(v), both
    // sides would carry the change and no difference would show.
    QByteArray region = RegionOf(v);
    c.stored(region);
    c.screen(v);
    EXPECT_EQ(VerifyMainReply(ReplyOf(region), v), c.match ? QString() : QStringLiteral("11")) << c.what;
  }
}

TEST(VerifyMainReply, ComparesTheNewDealerPasswordWhenOneIsSet) {
  MainValues v = Screen();
  v.setNewDealerPassword = true;
  v.newDealerPassword = "1234567";  // seven bytes verify, though a read shows them as empty
  EXPECT_EQ(VerifyMainReply(ReplyOf(RegionOf(v)), v), QString());
  v.setNewDealerPassword = false;
  // The new password is still filled in here, but with the flag off the stored 708219 is compared
  // with dealerPassword and matches.
  EXPECT_EQ(VerifyMainReply(ReplyOf(RegionOf(Screen())), v), QString());
  v.setNewDealerPassword = true;
  EXPECT_EQ(VerifyMainReply(ReplyOf(RegionOf(Screen())), v), QStringLiteral("11"));
}

TEST(ShowMainReply, FillsWhatDecodesAndEmptiesWhatDoesNot) {
  QByteArray region = RegionOf(Screen());
  MainDisplay d = ShowMainReply(ReplyOf(region));
  EXPECT_EQ(d.ip, (std::array<QString, 4>{"192", "168", "1", "1"}));
  EXPECT_EQ(d.account, "1001");
  EXPECT_EQ(d.password, "pw");
  EXPECT_EQ(d.switchOn, std::optional<bool>(true));
  EXPECT_EQ(d.dealerPassword, "708219");

  // All five fields are spoiled in one reply, so each has to come out empty without the decoding
  // of the others failing.
  region.replace(0, 16, *PaddedField("1.2.3"));
  region[16] = 0;    // account count 0
  region[32] = 16;   // password count beyond the field
  region[48] = 2;    // switch byte neither on nor off
  region[56] = 7;    // a seven-byte dealer password reads as empty
  d = ShowMainReply(ReplyOf(region));
  EXPECT_EQ(d.ip, (std::array<QString, 4>{}));
  EXPECT_TRUE(d.account.isEmpty());
  EXPECT_TRUE(d.password.isEmpty());
  EXPECT_FALSE(d.switchOn.has_value());
  EXPECT_TRUE(d.dealerPassword.isEmpty());
}

TEST(ShowMainReply, KeepsBytesThatAreNotCp936SoTheyWriteBackUnchanged) {
  QByteArray region = RegionOf(Screen());
  // D6 D0 is one cp936 character, FF is not valid there and 41 is 'A'. The account must carry the
  // FF through the display text and back, or writing a page just read would alter the radio.
  region.replace(16, 16, *PaddedField(Hex("D6 D0 FF 41")));
  const MainDisplay d = ShowMainReply(ReplyOf(region));
  MainValues v = Screen();
  v.account = d.account;
  EXPECT_EQ(Spaced(MainWriteData(v).mid(16, 5)), Spaced(Hex("04 D6 D0 FF 41")));
  EXPECT_EQ(VerifyMainReply(ReplyOf(region), v), QString());
}
