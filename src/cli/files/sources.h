#pragma once
// The values the command line gives: password files, prompts and the
// environment's secrets (value_sources.h says which beats which).

#include <QString>
#include <optional>

#include "cli/command_line.h"
#include "cli/io.h"
#include "cli/programming_names.h"
#include "programming/exit_codes.h"
#include "programming/files/profile.h"
#include "programming/files/value_sources.h"

namespace pw::cli {

// Reads the password files and asks for the secrets the command line names,
// and takes the rest from the environment. Warns on `io` about a password file
// other users can read.
std::variant<Sources, SourceError> GatherSources(const CommandLine& cl, Io& io);

// The first line of a password file, without its line end.
std::variant<QString, SourceError> ReadPasswordFile(const QString& path, const QString& label, Io& io);

}  // namespace pw::cli
