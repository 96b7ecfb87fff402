#include "cli/cli.h"

#include "cli/command_line.h"
#include "cli/commands/commands.h"
#include "cli/commands/common.h"
#include "cli/commands/subcommand.h"
#include "cli/link/holder_naming_link.h"
#include "cli/link/port_names.h"
#include "cli/link/timing_choice.h"
#include "cli/terminal/stop_signals.h"

namespace pw::cli {

namespace {

int Run(const QStringList& args, Io& io, const LinkFactory& links) {
  auto parsed = ParseCommandLine(args);
  if (auto* usage = std::get_if<UsageError>(&parsed)) return Fail(io, kExitUsage, usage->message);
  CommandLine& cl = std::get<CommandLine>(parsed);
  const Subcommand* command = cl.command;
  // The record names ports as they were when written; the port need not be attached now.
  if (command && !command->has(Subcommand::kRecordedPort))
    if (const auto wrong = ResolvePortNames(cl, io)) return Fail(io, wrong->code, wrong->message);
  LinkFactory named = NamingHolders(links, io.systemPaths());
  if (!command || !command->has(Subcommand::kTalksToRadio)) stop_signals::Leave();
  if (!command) {
    io.out(cl.helpText);
    return kExitOk;
  }
  if (command->groups & kTimingOption) {
    const auto timing = ChooseTiming(cl, io);
    if (const auto* refusal = std::get_if<TimingRefusal>(&timing)) return Fail(io, refusal->code, refusal->message);
    named = WithTiming(std::move(named), std::get<Timing>(timing));
  }
  return command->run(cl, io, named);
}

}  // namespace

int RunCli(const QStringList& args, Io& io, const LinkFactory& links) {
  const int code = Run(args, io, links);
  // Settings that never reached standard output were not read, as far as the
  // caller can tell.
  const QString lost = io.outputError();
  if (!lost.isEmpty() && code == kExitOk) return Fail(io, kExitFileError, lost);
  return ProcessExitCode(code);
}

}  // namespace pw::cli
