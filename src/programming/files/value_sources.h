#pragma once
// Where the values written come from, and in which order one beats another:
// a profile file, then secrets from the environment, then what the command
// line gives (options, password files, prompts), then a plan's row.

#include <QString>
#include <optional>
#include <variant>

#include "programming/exit_codes.h"
#include "programming/files/profile.h"

namespace pw::programming {

struct Given {
  Profile values;
  std::optional<QString> dealerPassword;  // the one that logs in
};

struct Sources {
  Given environment;  // secrets from environment variables
  Given explicitly;   // options, password files and prompts
};

struct SourceError {
  ExitCode code;
  QString message;
};

// The values to write: `profile`, then the environment's secrets for the pages
// being written, then the explicit values, then `row`. With `only`, just that
// page (present even when nothing gives it a value).
Profile ComposeValues(const Profile& profile, const Sources& sources, const Profile& row,
                      std::optional<Page> only);

// The dealer password that logs in: a row's, else an explicit one, else the
// environment's, else the profile's login, else the setting.
QString ComposeDealerPassword(const Sources& sources, const std::optional<QString>& row,
                              const Profile& profile, const QString& setting);

// A profile file, read and checked.
std::variant<Profile, SourceError> LoadProfile(const QString& path);

}  // namespace pw::programming
