// Where passwords and values come from: never the command line; a row beats
// the command, the command beats the environment, the environment beats the
// profile and the setting.
#include <QFile>

#include "cli/files/sources.h"
#include "cli_fixture.h"

namespace pw::cli::test {
namespace {

using Sources_ = CliTest;

// Builds the two sources that sit between profile and row. The profiles come first and the
// passwords after, environment before command each time; both pairs share a type, so swapped
// arguments would still compile. A password left out stays nullopt, meaning that source has none
// to offer.
Sources Given2(const Profile& env, const Profile& explicitly, std::optional<QString> envDealer = {},
               std::optional<QString> explicitDealer = {}) {
  Sources s;
  s.environment = {env, envDealer};
  s.explicitly = {explicitly, explicitDealer};
  return s;
}

TEST(ComposeValues, LayersProfileEnvironmentCommandAndRow) {
  Profile profile;
  // Each field is settled by a different layer. The ip is only here and survives, the password
  // goes from "profile" to "env", and the account goes from "p" to "command" to "row".
  profile.pages[page_name::kMain] = {{"ip", "1.1.1.1"}, {"account", "p"}, {"password", "profile"}};
  Profile env;
  env.pages[page_name::kMain] = {{"password", "env"}};
  // Only the environment has this page, so the composed profile must come out without it.
  env.pages[page_name::kApn] = {{"password", "envapn"}};
  Profile command;
  command.pages[page_name::kMain] = {{"account", "command"}};
  Profile row;
  row.pages[page_name::kMain] = {{"account", "row"}};

  const Profile p = ComposeValues(profile, Given2(env, command), row, std::nullopt);
  EXPECT_EQ(p.pages.value(page_name::kMain),
            (FieldMap{{"ip", "1.1.1.1"}, {"account", "row"}, {"password", "env"}}));
  // The environment fills in; it never makes a page be written.
  EXPECT_FALSE(p.has(page_name::kApn));

  // With no row the account falls back one layer, to the command's. The environment names no
  // account and so cannot come between.
  const Profile noRow = ComposeValues(profile, Given2(env, command), {}, std::nullopt);
  EXPECT_EQ(noRow.pages.value(page_name::kMain).value("account"), "command");
}

TEST(ComposeValues, ANamedPageIsWrittenAloneAndAlways) {
  Profile profile;
  profile.pages[page_name::kMain] = {{"ip", "1.1.1.1"}};
  profile.pages[page_name::kBoot] = {{"message1", "hi"}};
  Profile env;
  env.pages[page_name::kApn] = {{"password", "envapn"}};
  // Naming a page turns both rules of the test above around: the profile's main and boot pages are
  // dropped, and the APN page is there although only the environment has a value for it.
  const Profile apn = ComposeValues(profile, Given2(env, {}), {}, page_name::kApn);
  EXPECT_EQ(apn.pages.keys(), QList<Page>{page_name::kApn});
  EXPECT_EQ(apn.pages.value(page_name::kApn), (FieldMap{{"password", "envapn"}}));
}

TEST(ComposeDealerPassword, RowThenCommandThenEnvironmentThenProfileThenSetting) {
  Profile profile;
  profile.dealerLogin = "saved";
  // Each call takes away the strongest source still left, so the answer must step down by one:
  // row, file, env, saved, setting. The last call needs an empty Profile, or "saved" would still
  // win.
  EXPECT_EQ(ComposeDealerPassword(Given2({}, {}, "env", "file"), QString("row"), profile, "setting"), "row");
  EXPECT_EQ(ComposeDealerPassword(Given2({}, {}, "env", "file"), std::nullopt, profile, "setting"), "file");
  EXPECT_EQ(ComposeDealerPassword(Given2({}, {}, "env"), std::nullopt, profile, "setting"), "env");
  EXPECT_EQ(ComposeDealerPassword(Given2({}, {}), std::nullopt, profile, "setting"), "saved");
  EXPECT_EQ(ComposeDealerPassword(Given2({}, {}), std::nullopt, Profile(), "setting"), "setting");
}

TEST_F(Sources_, TheDealerPasswordLogsInFromEachOfItsSources) {
  const QString port = "/dev/ttyS1";
  // The setting below does not match this password, so the first run has to fail its login. That
  // failure gives the later successes their meaning: the right password can then only have come
  // from the source each step adds.
  radios[port].setDealerPassword("424242");
  io.setting = "111111";  // refused, unless another source stands in
  EXPECT_EQ(Exec({"read", "apn", "--port", port}), kExitLoginFailed);

  io.env["POCWRITER_DEALER_PASSWORD"] = "424242";
  EXPECT_EQ(Exec({"read", "apn", "--port", port}), kExitOk);

  // The environment would otherwise still supply the right password and hide a file option that
  // does nothing.
  io.env.clear();
  // The file ends in CR LF, as an editor on Windows leaves it. The login succeeds only if neither
  // character is taken as part of the password.
  EXPECT_EQ(Exec({"read", "apn", "--port", port, "--dealer-password-file", File("d", "424242\r\n")}), kExitOk);

  io.secrets = {"424242"};
  EXPECT_EQ(Exec({"read", "apn", "--port", port, "--ask-dealer-password"}), kExitOk);
  // Comparing with a list of one shows that this password is asked for once, while a new password
  // has to be typed twice.
  EXPECT_EQ(io.prompts, QStringList{"经销商密码: "});
}

TEST_F(Sources_, PasswordsOnTheCommandLineAreRefusedWithTheWayToGiveThem) {
  for (const QString option : {"--dealer-password", "--password", "--apn-password", "--new-dealer-password"}) {
    SCOPED_TRACE(option.toStdString());
    // The test makes no x.json, so the usage exit has to come from the option and not from the
    // profile. For --password the message must then point to --password-file.
    EXPECT_EQ(Exec({"write", "--port", "p", "--profile", "x.json", option, "123456"}), kExitUsage);
    EXPECT_TRUE(io.stderrText.contains("进程列表")) << io.stderrText.toStdString();
    EXPECT_TRUE(io.stderrText.contains(option + "-file")) << io.stderrText.toStdString();
  }
}

TEST_F(Sources_, PasswordFilesAndPromptsThatCannotGiveAPassword) {
  struct Case {
    const char* what;
    // Takes the Cli so that a case can put files in its directory or queue typed answers before
    // its command runs.
    std::function<QStringList(Cli&)> args;
    int code;
    const char* mentions;
  };
  const Case cases[] = {
      {"a file that is not there",
       [](Cli& c) { return QStringList{"read", "main", "--port", "p", "--dealer-password-file", c.Path("none")}; },
       kExitFileError, "none"},
      {"a file with an empty first line",
       [](Cli& c) {
         // Only the first line counts: the "secret" on the second must not be used in its place.
         return QStringList{"read", "main", "--port", "p", "--dealer-password-file", c.File("e", "\nsecret\n")};
       },
       kExitRefused, "第一行是空的"},
      {"a prompt without a terminal",
       [](Cli&) { return QStringList{"read", "main", "--port", "p", "--ask-dealer-password"}; }, kExitUsage,
       "终端"},
      {"a new password typed differently twice",
       [](Cli& c) {
         // The answers to the two prompts, in order; they differ in the last character only.
         c.io.secrets = {"abc123", "abc124"};
         return QStringList{"write", "dealer", "--port", "p", "--ask-new-dealer-password"};
       },
       kExitRefused, "不一致"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new Cli for each case keeps queued answers and error text from reaching the next one.
    Cli cli;
    EXPECT_EQ(cli.Exec(c.args(cli)), c.code);
    EXPECT_TRUE(cli.io.stderrText.contains(QString::fromUtf8(c.mentions))) << cli.io.stderrText.toStdString();
    // A plain read leaves frames in this list too, so an empty one means that not even a login was
    // tried.
    EXPECT_TRUE(cli.radios.writes("p").isEmpty());
  }
}

#ifndef Q_OS_WIN  // access is in ACLs there, which the permission bits do not show
TEST_F(Sources_, APasswordFileOthersCanReadIsWrittenAboutButUsed) {
  // The password a new simulated radio starts with, so the login works and the exit code shows
  // that the warning does not stop the command.
  const QString file = File("d", QByteArray(sim::Radio().dealerPassword()));
  QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  EXPECT_EQ(Exec({"read", "apn", "--port", "p", "--dealer-password-file", file}), kExitOk);
  EXPECT_TRUE(io.stderrText.contains("其他用户也能读取")) << io.stderrText.toStdString();
}
#endif

}  // namespace
}  // namespace pw::cli::test
