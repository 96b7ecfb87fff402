// A page's values as the record keeps them: the profile keys, passwords kept
// apart and only where a restore needs them.
#include <gtest/gtest.h>

#include "pages/apn/apn_description.h"
#include "pages/boot/boot_description.h"
#include "pages/dealer/dealer_description.h"
#include "pages/gps/gps_description.h"
#include "pages/main/main_description.h"
#include "record/entry_from_page.h"

namespace pw::record {
namespace {

// One text stands in for the password in each page's values, so a single search finds a leak under
// whatever key it comes out.
const QString kSecret = QStringLiteral("S3cret9");

// Matches part of a value too, so a password embedded in a longer text is also caught. Only values
// are searched, not keys, and an empty set gives false.
bool Holds(const Values& values, const QString& text) {
  for (const QString& v : values)
    if (v.contains(text)) return true;
  return false;
}

struct PageCase {
  const char* name;
  QString page;
  Values written;  // what a write with every password kSecret
  Values read;     // what a read that found kSecret in every password
  QStringList secretKeys;
};

std::vector<PageCase> Pages() {
  mainpage::MainValues main;
  main.ip = {"192", "168", "1", "20"};
  main.account = "1001";
  main.password = kSecret;
  main.switchOn = true;
  main.switchOff = false;
  main.dealerPassword = kSecret;
  main.setNewDealerPassword = true;
  main.newDealerPassword = kSecret;
  mainpage::MainDisplay mainRead;
  mainRead.ip = {"10", "0", "0", "1"};
  mainRead.account = "1002";
  mainRead.password = kSecret;
  mainRead.dealerPassword = kSecret;
  return {
      {"Main", page_name::kMain, mainpage::Exchanges().given(main), mainpage::Exchanges().found(mainRead).values, {"password"}},
      {"Apn", page_name::kApn, apn::Exchanges().given(apn::ApnValues{kSecret, "cmnet", kSecret}),
       apn::Exchanges().found(apn::ApnDisplay{"cmnet", kSecret}).values, {"password"}},
      {"Boot", page_name::kBoot, boot::Exchanges().given(boot::BootValues{kSecret, "欢迎", ""}), boot::Exchanges().found(boot::BootDisplay{"欢迎", ""}).values,
       {}},
      {"Gps", page_name::kGps, gps::Exchanges().given(gps::GpsValues{kSecret, "gps.example", "7018", "13800000000", "T1"}),
       gps::Exchanges().found(gps::GpsDisplay{"gps.example", "7018", "13800000000", "T1"}).values, {}},
      {"Dealer", page_name::kDealer, dealer::Exchanges().given(dealer::DealerValues{kSecret, kSecret}), {}, {"newPassword"}},
  };
}

TEST(EntryFromPage, KeysAreThePagesOwnAndPasswordsAreMarked) {
  for (const PageCase& c : Pages()) {
    SCOPED_TRACE(c.name);
    for (const QString& key : c.written.keys()) {
      EXPECT_TRUE(PageKeys(c.page).contains(key)) << key.toStdString();
      EXPECT_EQ(IsSecretKey(c.page, key), c.secretKeys.contains(key)) << key.toStdString();
    }
  }
  EXPECT_TRUE(IsSecretKey(page_name::kMain, QStringLiteral("somethingNew"))) << "nothing unknown is kept in the clear";
  EXPECT_TRUE(IsSecretKey(QStringLiteral("nopage"), QStringLiteral("name")));
}

// Both maps are checked, because a password moved from values to secrets would still be kept.
TEST(EntryFromPage, AWriteKeepsNoPasswordAtAll) {
  for (const PageCase& c : Pages()) {
    SCOPED_TRACE(c.name);
    const Entry e = MakeEntry({}, c.page, Kind::Write, Outcome::Verified, "写入成功!", c.written);
    EXPECT_FALSE(Holds(e.values, kSecret));
    EXPECT_TRUE(e.secrets.isEmpty());
  }
}

TEST(EntryFromPage, BackupsAndReadsKeepPasswordsApartForARestore) {
  for (Kind kind : {Kind::Backup, Kind::Read}) {
    for (const PageCase& c : Pages()) {
      SCOPED_TRACE(c.name);
      const Entry e = MakeEntry({}, c.page, kind, Outcome::Read, "读取成功!", c.read);
      EXPECT_FALSE(Holds(e.values, kSecret));
      // A listed key counts only if the read returned it. Dealer lists newPassword with an empty
      // read, so without the check its lookup would give an empty text and fail against kSecret.
      for (const QString& key : c.secretKeys)
        if (c.read.contains(key)) {
          EXPECT_EQ(e.secrets.value(key), kSecret);
        }
    }
  }
}

TEST(EntryFromPage, MainValuesAsProfilesWriteThem) {
  const Values written = Pages()[0].written;
  EXPECT_EQ(written.value("ip"), "192.168.1.20");
  EXPECT_EQ(written.value("switch"), "on");
  EXPECT_FALSE(written.contains("dealerPassword"));
  mainpage::MainDisplay unknownSwitch;
  EXPECT_FALSE(mainpage::Exchanges().found(unknownSwitch).values.contains("switch")) << "a switch byte other than 0 or 1";
  EXPECT_EQ(mainpage::Exchanges().found(unknownSwitch).values.value("ip"), "") << "an IP text that did not decode";
}

TEST(EntryFromPage, TheAccountIsTheMainPagesAndTheOriginIsKept) {
  const Origin origin{QDateTime(QDate(2026, 12, 17), QTime(9, 30), Qt::UTC), "工位1", "dealer", "/dev/ttyUSB0",
                      {"1a86", "7523", "A1", "/dev/serial/by-path/usb-0:1"}};
  const Entry main = MakeEntry(origin, page_name::kMain, Kind::Write, Outcome::Unverified, "写入失败!", Pages()[0].written);
  EXPECT_EQ(main.account, "1001");
  EXPECT_EQ(main.time, origin.time);
  EXPECT_EQ(main.station, "工位1");
  EXPECT_EQ(main.port, "/dev/ttyUSB0");
  EXPECT_EQ(main.device, origin.device);
  EXPECT_EQ(main.outcome, Outcome::Unverified);
  EXPECT_EQ(main.message, "写入失败!");
  EXPECT_EQ(MakeEntry(origin, page_name::kApn, Kind::Write, Outcome::Verified, {}, Pages()[1].written).account, "");
}

// Ok depends on the direction: a write becomes Verified, a read becomes Read. PortError,
// LoginFailed, Failed and Busy all fold into Failed.
TEST(EntryFromPage, OutcomeWords) {
  const struct {
    // The qualifier is needed: inside pw::record a plain Outcome means the record's own enum.
    pw::Outcome outcome;
    Direction direction;
    Outcome recorded;
  } cases[] = {
      {pw::Outcome::Ok, Direction::Write, Outcome::Verified},
      {pw::Outcome::Ok, Direction::Read, Outcome::Read},
      {pw::Outcome::Refused, Direction::Write, Outcome::Refused},
      {pw::Outcome::Unverified, Direction::Write, Outcome::Unverified},
      {pw::Outcome::PortError, Direction::Write, Outcome::Failed},
      {pw::Outcome::LoginFailed, Direction::Read, Outcome::Failed},
      {pw::Outcome::Failed, Direction::Write, Outcome::Failed},
      {pw::Outcome::Busy, Direction::Write, Outcome::Failed},
  };
  for (const auto& c : cases) EXPECT_EQ(OutcomeOf(c.outcome, c.direction), c.recorded) << int(c.outcome);
}

}  // namespace
}  // namespace pw::record
