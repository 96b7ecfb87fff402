#pragma once
// Which record an exchange goes into, and whether at all, as the windows and
// the command line both choose it: `--history URL`, else the environment's
// POCWRITER_HISTORY_URL, else the setting history/url, else the SQLite file
// in the user's data folder. The setting history/enabled turns the keeping of
// a record off (a record named on the command line is kept all the same);
// reading a record (the history window, `history`) ignores it. Pure: the
// caller hands in what the settings and the environment hold.

#include <QSettings>
#include <QString>
#include <optional>

#include "record/record.h"

namespace pw::record {

// A setting's text as a switch: "false", "0", "off", "no" (any case) are off,
// "true", "1", "on", "yes" on; anything else, or nothing, is `otherwise`.
bool SettingSwitch(const QString& text, bool otherwise);

// Keep: the record an exchange is written to. Consult: the record a user reads.
enum class RecordPurpose { Keep, Consult };

struct LocationSources {
  QString commandLine;   // --history; empty: not given
  QString environment;   // POCWRITER_HISTORY_URL
  QString setting;       // history/url
  QString enabled;       // history/enabled as stored; empty: unset (on)
  QString defaultPath;   // DefaultRecordPath(); empty: no record unless one is named
};

struct LocationChoice {
  enum class Source { None, CommandLine, Environment, Setting, Default };
  Source source = Source::None;
  // Set when a record is to be used.
  std::optional<Location> location;
  // Set when the named location is no record's (a URL with a password, an
  // unknown scheme); nothing is to be kept or read then.
  std::optional<StoreError> error;
  // history/enabled turned the keeping off.
  bool turnedOff = false;
};

LocationChoice ChooseLocation(const LocationSources& sources, RecordPurpose purpose);

// The sources as this process finds them: its environment, the user's
// settings and the user's data folder (no command line).
LocationSources SourcesFrom(const QSettings& settings);

// history/timeoutSeconds as stored: unset or blank gives kDefaultTimeoutSeconds;
// a whole number of seconds from 1 to kMaxTimeoutSeconds is taken; anything
// else is nullopt (the caller refuses it, or says so and uses the default).
inline constexpr int kMaxTimeoutSeconds = 600;
std::optional<int> TimeoutSeconds(const QString& setting);

// The station's name in the record: the setting history/station, else the host name.
QString StationName(const QString& setting);

}  // namespace pw::record
