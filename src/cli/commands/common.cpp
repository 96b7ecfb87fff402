/*
 * Carries a port command from its parsed options to a recorded read, and turns failures on the way
 * into a printed message and an exit code. Secrets and other sources are gathered first, and the
 * trace is opened later into the same Prepared. The link and the session events then both feed
 * that trace, so it has to outlive them. When the work is over, Finish gives a trace error the
 * last word on the exit code.
 */
#include "cli/commands/common.h"

#include "cli/programming_names.h"
#include "programming/files/files.h"
#include "record/port_device.h"

namespace pw::cli {

int Fail(Io& io, ExitCode code, const QString& message) {
  io.err(message + QLatin1Char('\n'));
  return code;
}

std::variant<Prepared, SourceError> Prepare(const CommandLine& cl, Io& io) {
  Prepared prepared;
  auto sources = GatherSources(cl, io);
  if (auto* error = std::get_if<SourceError>(&sources)) return *error;
  prepared.sources = std::get<Sources>(sources);
  return prepared;
}

std::optional<SourceError> OpenTrace(const CommandLine& cl, Prepared& prepared) {
  if (cl.tracePath.isEmpty()) return std::nullopt;
  prepared.trace = std::make_unique<TraceFile>();
  QString error;
  if (!prepared.trace->open(cl.tracePath, &error)) return SourceError{kExitFileError, error};
  return std::nullopt;
}

// Paths that were not given stay in the list as empty strings.
QStringList InputFiles(const CommandLine& cl) {
  QStringList inputs{cl.planPath, cl.profilePath};
  inputs += cl.secretFiles.values();
  return inputs;
}

std::optional<SourceError> CheckOutputFiles(const CommandLine& cl, const QList<OutputFile>& outputs) {
  QList<OutputFile> all = outputs;
  all.append({cl.tracePath, QStringLiteral("跟踪文件")});
  const QString error = CheckOutputs(all, InputFiles(cl));
  if (error.isEmpty()) return std::nullopt;
  return SourceError{kExitFileError, error};
}

// A trace error replaces whatever code came in, a failure included: kExitReadFailed becomes
// kExitFileError.
int Finish(Io& io, const Prepared& prepared, int code) {
  if (prepared.trace && !prepared.trace->error().isEmpty()) return Fail(io, kExitFileError, prepared.trace->error());
  return code;
}

std::unique_ptr<ObservedLink> MakeLink(const LinkFactory& links, const QString& port, TraceFile* trace) {
  auto link = std::make_unique<ObservedLink>(links(port));
  if (trace) new TraceTap(*link, port, *trace);
  return link;
}

// The callbacks keep a reference to io and the plain trace pointer, so both must outlive the
// returned events. Without a trace, step stays unset.
SessionEvents PrintMessages(Io& io, const QString& port, TraceFile* trace) {
  SessionEvents events;
  events.message = [&io](Page, const QString& text) { io.err(text + QLatin1Char('\n')); };
  if (trace)
    events.step = [port, trace](Page, const ExchangeEvent& event) { TraceStep(*trace, port, event); };
  return events;
}

std::variant<PortRecording, RecordRefusal> RecordPort(const CommandLine& cl, Io& io) {
  auto chosen = ChooseRecord(cl, io);
  if (auto* refusal = std::get_if<RecordRefusal>(&chosen)) return *refusal;
  PortRecording r;
  r.keeper = std::move(std::get<std::unique_ptr<RecordKeeper>>(chosen));
  // The port's entries are built on the keeper, so it is moved into r first. Moving r afterwards
  // leaves the keeper at the same address, and the port record, declared after it, is destroyed
  // before it.
  r.port = std::make_unique<PortRecord>(*r.keeper, r.keeper->store(), cl.port, record::DeviceOfPort(cl.port, io.systemPaths()),
                                        PortRecord::Options{!cl.noBackup, cl.allowReuse});
  return r;
}

// The request is checked before the record is chosen, and the trace is opened only after both have
// passed, so a refusal comes before any link is made.
RadioRead ReadRadio(const CommandLine& cl, Io& io, const LinkFactory& links, Prepared& prepared,
                    const QList<Page>& pages, const QString& dealerPassword) {
  RadioRead r;
  const QString refusal = CheckRead(pages, cl.port, dealerPassword);
  if (!refusal.isEmpty()) {
    r.exit = Fail(io, kExitRefused, refusal);
    return r;
  }
  auto recording = RecordPort(cl, io);
  if (auto* refused = std::get_if<RecordRefusal>(&recording)) {
    r.exit = Fail(io, refused->code, refused->message);
    return r;
  }
  r.recording = std::move(std::get<PortRecording>(recording));
  if (auto error = OpenTrace(cl, prepared)) {
    r.exit = Fail(io, error->code, error->message);
    return r;
  }
  auto link = MakeLink(links, cl.port, prepared.trace.get());
  Session session(*link, cl.port, PrintMessages(io, cl.port, prepared.trace.get()));
  session.setRecord(r.recording.port.get());
  const SessionResult result = session.read(pages, dealerPassword, r.found);
  // Only a failed read is closed here. On success exit stays empty, and the caller still has to
  // run Finish and FinishRecord once it is done with what was found.
  if (result.code != kExitOk) r.exit = FinishRecord(*r.recording.keeper, io, Finish(io, prepared, result.code));
  return r;
}

}  // namespace pw::cli
