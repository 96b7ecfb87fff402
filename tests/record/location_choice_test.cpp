// Which record the windows and the command line keep and read, from the
// command line, the environment, the settings and the default file.
#include <gtest/gtest.h>

#include <QSysInfo>

#include "record/location_choice.h"

namespace pw::record {
namespace {

using Source = LocationChoice::Source;

struct ChoiceCase {
  const char* name;
  LocationSources sources;
  RecordPurpose purpose;
  Source source;
  std::optional<Location::Engine> engine;  // nullopt: no location
  QString where;                           // the path, or the database
  bool error = false;
  bool turnedOff = false;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

const QString kFile = QStringLiteral("/home/d/.local/share/pocwriter/history.sqlite");
const QString kShop = QStringLiteral("postgresql://shop@db.example:5433/radios");

class ChooseLocationTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseLocationTest, PicksTheFirstNamedRecord) {
  const ChoiceCase& c = GetParam();
  const LocationChoice choice = ChooseLocation(c.sources, c.purpose);
  EXPECT_EQ(choice.source, c.source);
  EXPECT_EQ(choice.turnedOff, c.turnedOff);
  EXPECT_EQ(choice.error.has_value(), c.error);
  ASSERT_EQ(choice.location.has_value(), c.engine.has_value());
  if (!choice.location) return;
  EXPECT_EQ(choice.location->engine, *c.engine);
  EXPECT_EQ(*c.engine == Location::Engine::SQLite ? choice.location->path : choice.location->database, c.where);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ChooseLocationTest,
    testing::Values(
        ChoiceCase{"DefaultFile", {{}, {}, {}, {}, kFile}, RecordPurpose::Keep, Source::Default,
                   Location::Engine::SQLite, kFile},
        ChoiceCase{"SettingBeforeDefault", {{}, {}, kShop, {}, kFile}, RecordPurpose::Keep, Source::Setting,
                   Location::Engine::PostgreSQL, "radios"},
        ChoiceCase{"EnvironmentBeforeSetting", {{}, "/tmp/env.sqlite", kShop, {}, kFile}, RecordPurpose::Keep,
                   Source::Environment, Location::Engine::SQLite, "/tmp/env.sqlite"},
        ChoiceCase{"CommandLineFirst", {kShop, "/tmp/env.sqlite", "/tmp/set.sqlite", {}, kFile},
                   RecordPurpose::Keep, Source::CommandLine, Location::Engine::PostgreSQL, "radios"},
        ChoiceCase{"TurnedOff", {{}, {}, kShop, "false", kFile}, RecordPurpose::Keep, Source::None, std::nullopt,
                   {}, false, true},
        ChoiceCase{"TurnedOffAsZero", {{}, {}, {}, "0", kFile}, RecordPurpose::Keep, Source::None, std::nullopt,
                   {}, false, true},
        ChoiceCase{"TurnedOnExplicitly", {{}, {}, {}, "true", kFile}, RecordPurpose::Keep, Source::Default,
                   Location::Engine::SQLite, kFile},
        ChoiceCase{"TurnedOffStillRead", {{}, {}, {}, "false", kFile}, RecordPurpose::Consult, Source::Default,
                   Location::Engine::SQLite, kFile},
        ChoiceCase{"TurnedOffButNamedOnTheCommandLine", {kShop, {}, {}, "off", kFile}, RecordPurpose::Keep,
                   Source::CommandLine, Location::Engine::PostgreSQL, "radios"},
        ChoiceCase{"PasswordInTheSetting", {{}, {}, "postgresql://shop:hunter2@db/radios", {}, kFile},
                   RecordPurpose::Keep, Source::Setting, std::nullopt, {}, true},
        ChoiceCase{"OtherUrl", {{}, "https://db.example/radios", {}, {}, kFile}, RecordPurpose::Keep,
                   Source::Environment, std::nullopt, {}, true},
        ChoiceCase{"Nowhere", {}, RecordPurpose::Keep, Source::None, std::nullopt, {}}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(LocationChoice, APasswordInAUrlIsNeverRepeatedInTheMessage) {
  const LocationChoice choice =
      ChooseLocation({{}, "postgresql://shop:hunter2@db/radios", {}, {}, kFile}, RecordPurpose::Keep);
  ASSERT_TRUE(choice.error);
  EXPECT_EQ(choice.error->kind, StoreError::Kind::BadLocation);
  EXPECT_FALSE(choice.error->message.contains("hunter2"));
}

TEST(LocationChoice, SettingSwitchWords) {
  for (const char* off : {"false", "FALSE", "0", "off", " no "}) EXPECT_FALSE(SettingSwitch(off, true)) << off;
  for (const char* on : {"true", "1", "On", "yes"}) EXPECT_TRUE(SettingSwitch(on, false)) << on;
  for (const char* other : {"", "maybe"}) {
    EXPECT_TRUE(SettingSwitch(other, true)) << other;
    EXPECT_FALSE(SettingSwitch(other, false)) << other;
  }
}

TEST(LocationChoice, StationIsTheSettingElseTheHostName) {
  EXPECT_EQ(StationName(QStringLiteral("工位2")), QStringLiteral("工位2"));
  EXPECT_EQ(StationName(QString()), QSysInfo::machineHostName());
}

}  // namespace
}  // namespace pw::record
