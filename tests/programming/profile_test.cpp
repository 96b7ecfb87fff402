// Profile files: what read --all saves is what write --profile reads, and a
// file that is not a profile is refused with what is wrong with it.
#include <gtest/gtest.h>

#include "programming/files/profile.h"

namespace pw::programming {
namespace {

Profile Sample() {
  Profile p;
  p.pages[page_name::kMain] = {{"ip", "10.0.0.1"}, {"account", "账号\"1\""}, {"password", "pw"}, {"switch", "off"}};
  p.pages[page_name::kBoot] = {{"message1", "欢迎"}, {"message2", ""}};
  p.pages[page_name::kDealer] = {{"newPassword", "123456"}};
  p.dealerLogin = "708219";
  return p;
}

TEST(Profile, JsonRoundTripKeepsEveryPageAndField) {
  const Profile p = Sample();
  auto back = ProfileFromJson(ProfileToJson(p));
  ASSERT_TRUE(std::holds_alternative<Profile>(back)) << std::get<QString>(back).toStdString();
  EXPECT_EQ(std::get<Profile>(back), p);
}

TEST(Profile, JsonListsPagesInTheOrderTheyAreWritten) {
  const QByteArray json = ProfileToJson(Sample());
  EXPECT_LT(json.indexOf("\"main\""), json.indexOf("\"boot\""));
  EXPECT_LT(json.indexOf("\"boot\""), json.indexOf("\"dealer\""));
  EXPECT_LT(json.indexOf("\"ip\""), json.indexOf("\"account\""));
}

TEST(Profile, WithoutSecretsDropsPasswordsAndThePageThatHeldOnlyOne) {
  const Profile p = WithoutSecrets(Sample());
  EXPECT_FALSE(p.dealerLogin);
  EXPECT_FALSE(p.pages.value(page_name::kMain).contains("password"));
  EXPECT_EQ(p.pages.value(page_name::kMain).value("account"), "账号\"1\"");
  EXPECT_FALSE(p.has(page_name::kDealer));
  EXPECT_TRUE(p.has(page_name::kBoot));
}

TEST(Profile, OverlayTakesTheUpperValueFieldByField) {
  Profile over;
  over.pages[page_name::kMain] = {{"account", "2002"}};
  over.pages[page_name::kApn] = {{"name", "cmnet"}};
  const Profile p = Overlay(Sample(), over);
  EXPECT_EQ(p.pages.value(page_name::kMain).value("account"), "2002");
  EXPECT_EQ(p.pages.value(page_name::kMain).value("ip"), "10.0.0.1");
  EXPECT_EQ(p.pages.value(page_name::kApn).value("name"), "cmnet");
}

TEST(Profile, RefusesTextThatIsNotAProfileSayingWhy) {
  struct Case {
    const char* json;
    const char* mentions;
  };
  const Case cases[] = {
      {"{", "JSON"},
      {"[1]", "JSON对象"},
      {R"({"main": {}})", "format"},
      {R"({"format": "pocwriter-profile", "version": 3})", "版本3"},
      {R"({"format": "pocwriter-profile", "version": 2, "dealerLogin": 708219})", "dealerLogin"},
      {R"({"format": "pocwriter-profile", "version": 1, "radio": {}})", "radio"},
      {R"({"format": "pocwriter-profile", "version": 1, "main": []})", "main"},
      {R"({"format": "pocwriter-profile", "version": 1, "main": {"ipaddr": "1"}})", "ipaddr"},
      {R"({"format": "pocwriter-profile", "version": 1, "main": {"switch": true}})", "电话"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto parsed = ProfileFromJson(c.json);
    ASSERT_TRUE(std::holds_alternative<QString>(parsed));
    EXPECT_TRUE(std::get<QString>(parsed).contains(QString::fromUtf8(c.mentions)))
        << std::get<QString>(parsed).toStdString();
  }
}

// What today's main saved about the dealer password sits under the key a new
// dealer password is written from: written to another radio it would change
// that radio's password. It is refused, saying what to write instead.
TEST(Profile, TheOldDealerEntryIsRefusedSayingWhatToWriteInstead) {
  for (const char* version : {"1", "2"}) {
    SCOPED_TRACE(version);
    const QByteArray json = QByteArray(R"({"format": "pocwriter-profile", "version": )") + version +
                            R"(, "main": {"ip": "1.2.3.4"}, "dealer": {"password": "708219"}})";
    auto parsed = ProfileFromJson(json);
    ASSERT_TRUE(std::holds_alternative<QString>(parsed));
    const QString message = std::get<QString>(parsed);
    EXPECT_TRUE(message.contains("\"dealerLogin\"")) << message.toStdString();
    EXPECT_TRUE(message.contains("\"newPassword\"")) << message.toStdString();
  }
  // The rest of a version 1 file is still read.
  auto old = ProfileFromJson(R"({"format": "pocwriter-profile", "version": 1, "boot": {"message1": "x"}})");
  ASSERT_TRUE(std::holds_alternative<Profile>(old));
  EXPECT_EQ(std::get<Profile>(old).pages.value(page_name::kBoot).value("message1"), "x");
}

}  // namespace
}  // namespace pw::programming
