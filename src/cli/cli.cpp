#include "cli/cli.h"

#include "cli/command_line.h"
#include "cli/commands/commands.h"
#include "cli/commands/common.h"
#include "cli/holder_naming_link.h"
#include "cli/port_names.h"
#include "cli/stop_signals.h"

namespace pw::cli {

namespace {

bool TalksToRadio(CommandLine::Command command) {
  switch (command) {
    case CommandLine::Command::Read:
    case CommandLine::Command::Write:
    case CommandLine::Command::Batch:
    case CommandLine::Command::Restore:
    case CommandLine::Command::Verify: return true;
    case CommandLine::Command::Help:
    case CommandLine::Command::Ports:
    case CommandLine::Command::Doctor:
    case CommandLine::Command::History: return false;
  }
  return true;
}

int Run(const QStringList& args, Io& io, const LinkFactory& links) {
  auto parsed = ParseCommandLine(args);
  if (auto* usage = std::get_if<UsageError>(&parsed)) return Fail(io, kExitUsage, usage->message);
  CommandLine& cl = std::get<CommandLine>(parsed);
  // The record names ports as they were when written; the port need not be attached now.
  if (cl.command != CommandLine::Command::History)
    if (const auto wrong = ResolvePortNames(cl, io)) return Fail(io, wrong->code, wrong->message);
  const LinkFactory named = NamingHolders(links, io.systemPaths());
  if (!TalksToRadio(cl.command)) stop_signals::Leave();
  switch (cl.command) {
    case CommandLine::Command::Help:
      io.out(cl.helpText);
      return kExitOk;
    case CommandLine::Command::Ports: return Ports(cl, io);
    case CommandLine::Command::Read: return Read(cl, io, named);
    case CommandLine::Command::Write: return Write(cl, io, named);
    case CommandLine::Command::Batch: return Batch(cl, io, named);
    case CommandLine::Command::Doctor: return Doctor(cl, io);
    case CommandLine::Command::History: return History(cl, io);
    case CommandLine::Command::Restore: return Restore(cl, io, named);
    case CommandLine::Command::Verify: return Verify(cl, io, named);
  }
  return kExitUsage;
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
