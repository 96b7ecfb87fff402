#pragma once
// pocwriter-cli: the settings pages from the command line. Every subcommand
// runs the pages' own exchanges, so what a script writes is byte for byte what
// the windows write.

#include <QStringList>

#include "cli/io.h"
#include "cli/programming_names.h"
#include "programming/link/link_factory.h"

namespace pw::cli {

// `args` without the program's name. Returns the exit code (exit_codes.h);
// a command stopped by a signal before it wrote anything returns 128 + the
// signal's number.
int RunCli(const QStringList& args, Io& io, const LinkFactory& links);

}  // namespace pw::cli
