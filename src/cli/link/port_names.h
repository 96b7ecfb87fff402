#pragma once
// The ports the user named, turned into the devices they stand for: a stable
// name (/dev/serial/by-id/..., /dev/serial/by-path/...) or serial:NUMBER
// becomes the device path, so that messages, reports and the one-radio-per-port
// rule of a batch all see the device itself.

#include <QString>
#include <optional>

#include "cli/command_line.h"
#include "cli/io.h"
#include "cli/programming_names.h"
#include "programming/exit_codes.h"

namespace pw::cli {

struct PortNamesError {
  ExitCode code;  // a name for no port: the port cannot be opened; two for one: the command line
  QString message;
};

// Rewrites cl.port and cl.ports.
std::optional<PortNamesError> ResolvePortNames(CommandLine& cl, Io& io);

}  // namespace pw::cli
