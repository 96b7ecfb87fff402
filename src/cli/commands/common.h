#pragma once
// What the subcommands share: the failure message and its exit code, the
// sources and trace a port command prepares before it talks to a radio, the
// link with its trace, the messages printed as a window would show them,
// profile loading, and a recorded read of a radio.

#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "cli/command_line.h"
#include "cli/files/sources.h"
#include "cli/io.h"
#include "cli/programming_names.h"
#include "cli/run/record_choice.h"
#include "programming/exit_codes.h"
#include "programming/files/outputs.h"
#include "programming/files/profile.h"
#include "programming/link/link_factory.h"
#include "programming/link/observed_link.h"
#include "programming/link/trace.h"
#include "programming/run/record_keeper.h"
#include "programming/run/session.h"

namespace pw::cli {

// Prints the message and returns the code.
int Fail(Io& io, ExitCode code, const QString& message);

// Everything a port command needs before it talks to a radio.
struct Prepared {
  Sources sources;
  std::unique_ptr<TraceFile> trace;
};

// The sources; the trace is opened apart, once the values are known to be
// taken, so that a refused command creates or empties no file.
std::variant<Prepared, SourceError> Prepare(const CommandLine& cl, Io& io);
std::optional<SourceError> OpenTrace(const CommandLine& cl, Prepared& prepared);

// The files the command reads: a plan, a profile, password files.
QStringList InputFiles(const CommandLine& cl);
// Checks the outputs (CheckOutputs) against the command's inputs; an error
// with exit code 8, or nothing.
std::optional<SourceError> CheckOutputFiles(const CommandLine& cl, const QList<OutputFile>& outputs);

// The command's code, unless the trace could not be written: then 8.
int Finish(Io& io, const Prepared& prepared, int code);

// The port's link, traced when there is a trace.
std::unique_ptr<ObservedLink> MakeLink(const LinkFactory& links, const QString& port, TraceFile* trace);

// Each message goes to standard error; each step to the trace, when there is one.
SessionEvents PrintMessages(Io& io, const QString& port, TraceFile* trace);


// The record of a command on one port: the record chosen, and the port's entries.
struct PortRecording {
  std::unique_ptr<RecordKeeper> keeper;
  std::unique_ptr<PortRecord> port;
};
std::variant<PortRecording, RecordRefusal> RecordPort(const CommandLine& cl, Io& io);

// `pages` read from the radio on cl.port, checked first, recorded and traced.
// When the command ends here (a refusal, a read that failed), `exit` holds its
// exit code, the failure already said and recorded.
struct RadioRead {
  PortRecording recording;
  Profile found;
  std::optional<int> exit;
};
RadioRead ReadRadio(const CommandLine& cl, Io& io, const LinkFactory& links, Prepared& prepared,
                    const QList<Page>& pages, const QString& dealerPassword);

}  // namespace pw::cli
