#pragma once
// The subcommands, one file each. Each returns the exit code (exit_codes.h).

#include "cli/command_line.h"
#include "cli/io.h"
#include "cli/link_factory.h"

namespace pw::cli {

// The serial ports, one per line.
int Ports(const CommandLine& cl, Io& io);
// One page, or every page a dealer sees, into the terminal, JSON or a profile.
int Read(const CommandLine& cl, Io& io, const LinkFactory& links);
// One page from options, or a profile's pages.
int Write(const CommandLine& cl, Io& io, const LinkFactory& links);
// A plan's rows over parallel ports, with a report.
int Batch(const CommandLine& cl, Io& io, const LinkFactory& links);

}  // namespace pw::cli
