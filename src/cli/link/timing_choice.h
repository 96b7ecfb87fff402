#pragma once
// Which timing a command's exchanges use: --timing when given, else the
// setting link/timing, else fixed. A wrong --timing is the command line's
// mistake; a wrong setting is refused like any other bad setting.

#include <QString>
#include <variant>

#include "cli/command_line.h"
#include "cli/io.h"
#include "cli/programming_names.h"
#include "link/timing.h"
#include "programming/exit_codes.h"
#include "programming/link/link_factory.h"

namespace pw::cli {

struct TimingRefusal {
  ExitCode code;
  QString message;
};

std::variant<Timing, TimingRefusal> ChooseTiming(const CommandLine& cl, Io& io);

}  // namespace pw::cli
