#pragma once
// The ports the user named, turned into the devices they stand for: a stable
// name (/dev/serial/by-id/..., /dev/serial/by-path/...) or serial:NUMBER
// becomes the device path, so that messages, reports and the one-radio-per-port
// rule of a batch all see the device itself.

#include <QString>
#include <optional>

#include "cli/command_line.h"
#include "cli/io.h"

namespace pw::cli {

// Rewrites cl.port and cl.ports; the message when a name stands for no port,
// or two names of a batch for one.
std::optional<QString> ResolvePortNames(CommandLine& cl, Io& io);

}  // namespace pw::cli
