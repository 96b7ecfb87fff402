/*
 * Settles which record to use from texts gathered beforehand, and reads the settings that go with
 * it. SourcesFrom fills all sources but the command line, which the caller adds before
 * ChooseLocation takes the first one that is not blank.
 */
#include "record/location_choice.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace pw::record {

bool SettingSwitch(const QString& text, bool otherwise) {
  const QString s = text.trimmed().toLower();
  for (const char* off : {"false", "0", "off", "no"})
    if (s == QLatin1String(off)) return false;
  for (const char* on : {"true", "1", "on", "yes"})
    if (s == QLatin1String(on)) return true;
  return otherwise;
}

LocationChoice ChooseLocation(const LocationSources& sources, RecordPurpose purpose) {
  using Source = LocationChoice::Source;
  LocationChoice choice;
  // Comes before the sources are looked at, so a switched-off record reports no address error
  // either.
  if (purpose == RecordPurpose::Keep && sources.commandLine.isEmpty() && !SettingSwitch(sources.enabled, true)) {
    choice.turnedOff = true;
    return choice;
  }
  const std::pair<Source, const QString*> order[] = {{Source::CommandLine, &sources.commandLine},
                                                     {Source::Environment, &sources.environment},
                                                     {Source::Setting, &sources.setting},
                                                     {Source::Default, &sources.defaultPath}};
  for (const auto& [source, text] : order) {
    if (text->trimmed().isEmpty()) continue;
    choice.source = source;
    auto parsed = LocationFromText(*text);
    // A bad address ends the search: falling through to the next source would put entries into a
    // record the user did not name.
    if (auto* error = std::get_if<StoreError>(&parsed)) choice.error = *error;
    else choice.location = std::get<Location>(parsed);
    return choice;
  }
  // Reached when all four sources are blank: no location, no error, and source stays None.
  return choice;
}

LocationSources SourcesFrom(const QSettings& settings) {
  LocationSources sources;
  sources.environment = qEnvironmentVariable(kUrlEnvironment);
  sources.setting = settings.value(kUrlSetting).toString();
  sources.enabled = settings.value(kEnabledSetting).toString();
  sources.defaultPath = DefaultRecordPath();
  return sources;
}

std::optional<int> TimeoutSeconds(const QString& setting) {
  const QString text = setting.trimmed();
  if (text.isEmpty()) return kDefaultTimeoutSeconds;
  // Three digits at most keep toInt from overflowing. Signs and fractions fail here; 007 gives 7,
  // while 0 and 601 fail the range check below.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
  if (!digits.match(text).hasMatch()) return std::nullopt;
  const int seconds = text.toInt();
  if (seconds < 1 || seconds > kMaxTimeoutSeconds) return std::nullopt;
  return seconds;
}

QString StationName(const QString& setting) {
  const QString named = setting.trimmed();
  return named.isEmpty() ? QSysInfo::machineHostName() : named;
}

}  // namespace pw::record
