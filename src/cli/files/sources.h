#pragma once
// Where the values written come from, and in which order one beats another:
// a profile file, then secrets from the environment, then what the command
// line gives (options, password files, prompts), then a batch plan's row.

#include <QString>
#include <optional>

#include "cli/command_line.h"
#include "cli/exit_codes.h"
#include "cli/io.h"
#include "cli/files/profile.h"

namespace pw::cli {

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

// Reads the password files and asks for the secrets the command line names,
// and takes the rest from the environment. Warns on `io` about a password file
// other users can read.
std::variant<Sources, SourceError> GatherSources(const CommandLine& cl, Io& io);

// The values to write: `profile`, then the environment's secrets for the pages
// being written, then the explicit values, then `row`. With `only`, just that
// page (present even when nothing gives it a value).
Profile ComposeValues(const Profile& profile, const Sources& sources, const Profile& row,
                      std::optional<Page> only);

// The dealer password that logs in: a row's, else an explicit one, else the
// environment's, else the profile's login, else the setting.
QString ComposeDealerPassword(const Sources& sources, const std::optional<QString>& row,
                              const Profile& profile, const QString& setting);

// The first line of a password file, without its line end.
std::variant<QString, SourceError> ReadPasswordFile(const QString& path, const QString& label, Io& io);

}  // namespace pw::cli
