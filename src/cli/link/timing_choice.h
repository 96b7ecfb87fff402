#pragma once
// Which timing a command's exchanges use: --timing when given, else the
// setting link/timing, else fixed. A wrong --timing is the command line's
// mistake; a wrong setting is refused like any other bad setting.

#include <QString>
#include <variant>

#include "cli/command_line.h"
#include "cli/exit_codes.h"
#include "cli/io.h"
#include "cli/link/link_factory.h"
#include "link/timing.h"

namespace pw::cli {

struct TimingRefusal {
  ExitCode code;
  QString message;
};

std::variant<Timing, TimingRefusal> ChooseTiming(const CommandLine& cl, Io& io);

// Every link of `links` made with `timing`.
LinkFactory WithTiming(LinkFactory links, Timing timing);

}  // namespace pw::cli
