// pocwriter-cli write: one page from options, or the pages of a profile.
#include "cli/commands/commands.h"

#include "cli/commands/common.h"

namespace pw::cli {

int Write(const CommandLine& cl, Io& io, const LinkFactory& links) {
  if (auto error = CheckOutputFiles(cl, {})) return Fail(io, error->code, error->message);
  Profile profile;
  if (!cl.profilePath.isEmpty()) {
    auto loaded = LoadProfile(cl.profilePath);
    if (auto* error = std::get_if<SourceError>(&loaded)) return Fail(io, error->code, error->message);
    profile = std::get<Profile>(loaded);
    if (cl.page && !profile.has(*cl.page) && cl.options.pages.isEmpty())
      io.err(QStringLiteral("注意：配置文件中没有 %1 页\n").arg(PageName(*cl.page)));
  }
  auto prepared = Prepare(cl, io);
  if (auto* error = std::get_if<SourceError>(&prepared)) return Fail(io, error->code, error->message);
  Prepared& p = std::get<Prepared>(prepared);

  const Profile values = ComposeValues(profile, p.sources, {}, cl.page);
  const QString dealer = ComposeDealerPassword(p.sources, std::nullopt, profile, io.defaultDealerPassword());
  const QString refusal = CheckValues(values, cl.port, dealer);
  if (!refusal.isEmpty()) return Fail(io, kExitRefused, refusal);
  auto recording = RecordPort(cl, io);
  if (auto* r = std::get_if<RecordRefusal>(&recording)) return Fail(io, r->code, r->message);
  PortRecording& record = std::get<PortRecording>(recording);
  if (const auto refused = record.port->beforeWrite(values)) return Fail(io, refused->code, refused->message);
  if (auto error = OpenTrace(cl, p)) return Fail(io, error->code, error->message);

  auto link = MakeLink(links, cl.port, p.trace.get());
  Session session(*link, cl.port, PrintMessages(io, cl.port, p.trace.get()));
  session.setRecord(record.port.get());
  const SessionResult result = session.write(values, dealer, Session::Checked::Already);
  return record.keeper->finish(io, Finish(io, p, result.code));
}

}  // namespace pw::cli
