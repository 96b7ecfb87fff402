#pragma once
// What the subcommands share: the failure message and its exit code, the
// sources and trace a port command prepares before it talks to a radio, the
// link with its trace, the messages printed as a window would show them, and
// profile loading.

#include <QString>
#include <memory>
#include <variant>

#include "cli/command_line.h"
#include "cli/exit_codes.h"
#include "cli/io.h"
#include "cli/link_factory.h"
#include "cli/observed_link.h"
#include "cli/profile.h"
#include "cli/session.h"
#include "cli/sources.h"
#include "cli/trace.h"

namespace pw::cli {

// Prints the message and returns the code.
int Fail(Io& io, ExitCode code, const QString& message);

// Everything a port command needs before it talks to a radio.
struct Prepared {
  Sources sources;
  std::unique_ptr<TraceFile> trace;
};

std::variant<Prepared, SourceError> Prepare(const CommandLine& cl, Io& io);

// The port's link, traced when there is a trace.
std::unique_ptr<ObservedLink> MakeLink(const LinkFactory& links, const QString& port, TraceFile* trace);

// Each message goes to standard error; each step to the trace, when there is one.
SessionEvents PrintMessages(Io& io, const QString& port, TraceFile* trace);

std::variant<Profile, SourceError> LoadProfile(const QString& path);

}  // namespace pw::cli
