#include "cli/cli.h"

#include <QFile>

#include "host/ports/port_order.h"
#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/csv.h"
#include "cli/files.h"
#include "cli/plan.h"
#include "cli/session.h"
#include "cli/settings_text.h"
#include "cli/sources.h"
#include "cli/trace.h"

namespace pw::cli {
namespace {

using Command = CommandLine::Command;

int Fail(Io& io, ExitCode code, const QString& message) {
  io.err(message + QLatin1Char('\n'));
  return code;
}

// Everything a port command needs before it talks to a radio.
struct Prepared {
  Sources sources;
  std::unique_ptr<TraceFile> trace;
};

std::variant<Prepared, SourceError> Prepare(const CommandLine& cl, Io& io) {
  Prepared prepared;
  auto sources = GatherSources(cl, io);
  if (auto* error = std::get_if<SourceError>(&sources)) return *error;
  prepared.sources = std::get<Sources>(sources);
  if (!cl.tracePath.isEmpty()) {
    prepared.trace = std::make_unique<TraceFile>();
    QString error;
    if (!prepared.trace->open(cl.tracePath, &error)) return SourceError{kExitFileError, error};
  }
  return prepared;
}

std::unique_ptr<ObservedLink> MakeLink(const LinkFactory& links, const QString& port, TraceFile* trace) {
  auto link = std::make_unique<ObservedLink>(links(port));
  if (trace) new TraceTap(*link, port, *trace);
  return link;
}

SessionEvents PrintMessages(Io& io, const QString& port, TraceFile* trace) {
  SessionEvents events;
  events.message = [&io](Page, const QString& text) { io.err(text + QLatin1Char('\n')); };
  if (trace)
    events.step = [port, trace](Page, const ExchangeEvent& event) { TraceStep(*trace, port, event); };
  return events;
}

std::variant<Profile, SourceError> LoadProfile(const QString& path) {
  QByteArray json;
  QString error;
  if (!LoadFile(path, QStringLiteral("配置文件"), &json, &error)) return SourceError{kExitFileError, error};
  auto parsed = ProfileFromJson(json);
  if (auto* message = std::get_if<QString>(&parsed))
    return SourceError{kExitRefused, QStringLiteral("配置文件 %1：%2").arg(path, *message)};
  return std::get<Profile>(parsed);
}

bool PlanHoldsPasswords(const QList<PlanRow>& rows) {
  for (const PlanRow& row : rows) {
    if (row.dealerPassword) return true;
    for (auto page = row.values.pages.cbegin(); page != row.values.pages.cend(); ++page)
      for (const QString& key : page.value().keys())
        if (FieldByKey(page.key(), key)->secret()) return true;
  }
  return false;
}

int Ports(const CommandLine& cl, Io& io) {
  for (const QString& port : host::ArrangePorts({}, io.systemPorts(), cl.extraPorts))
    io.out(port + QLatin1Char('\n'));
  return kExitOk;
}

int Read(const CommandLine& cl, Io& io, const LinkFactory& links) {
  auto prepared = Prepare(cl, io);
  if (auto* error = std::get_if<SourceError>(&prepared)) return Fail(io, error->code, error->message);
  Prepared& p = std::get<Prepared>(prepared);
  const QString dealer = ComposeDealerPassword(p.sources, std::nullopt, io.defaultDealerPassword());

  // GPS shares its memory with the boot messages, and the windows never show
  // it: a profile of everything holds the pages a dealer sees.
  const QList<Page> pages = cl.all ? QList<Page>{Page::Main, Page::Apn, Page::Boot} : QList<Page>{*cl.page};
  auto link = MakeLink(links, cl.port, p.trace.get());
  Profile found;
  const SessionResult result = Session(*link, cl.port, PrintMessages(io, cl.port, p.trace.get())).read(pages, dealer, found);
  if (result.code != kExitOk) return result.code;

  QString text;
  if (cl.json) text = QString::fromUtf8(ProfileToJson(cl.withPasswords ? found : WithoutSecrets(found)));
  else text = SettingsText(found, cl.withPasswords);

  QString error;
  if (!cl.outputPath.isEmpty()) {
    if (!SaveFile(cl.outputPath, text.toUtf8(), Access::OwnerOnly, &error)) return Fail(io, kExitFileError, error);
    return kExitOk;
  }
  if (cl.json && !io.restrictOutputToOwner(&error)) return Fail(io, kExitFileError, error);
  io.out(text);
  return kExitOk;
}

int Write(const CommandLine& cl, Io& io, const LinkFactory& links) {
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
  const QString dealer = ComposeDealerPassword(p.sources, std::nullopt, io.defaultDealerPassword());
  auto link = MakeLink(links, cl.port, p.trace.get());
  return Session(*link, cl.port, PrintMessages(io, cl.port, p.trace.get())).write(values, dealer).code;
}

int Batch(const CommandLine& cl, Io& io, const LinkFactory& links) {
  QByteArray planBytes;
  QString error;
  if (!LoadFile(cl.planPath, QStringLiteral("计划文件"), &planBytes, &error))
    return Fail(io, kExitFileError, error);
  auto plan = ParsePlan(DecodeCsvText(planBytes));
  if (auto* message = std::get_if<QString>(&plan))
    return Fail(io, kExitRefused, QStringLiteral("计划文件 %1：%2").arg(cl.planPath, *message));
  const QList<PlanRow> rows = std::get<QList<PlanRow>>(plan);
  if (PlanHoldsPasswords(rows) &&
      (QFile(cl.planPath).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
    io.err(QStringLiteral("警告：计划文件 %1 含有密码，其他用户也能读取，建议改为仅所有者可读（chmod 600）\n")
               .arg(cl.planPath));

  Profile profile;
  if (!cl.profilePath.isEmpty()) {
    auto loaded = LoadProfile(cl.profilePath);
    if (auto* e = std::get_if<SourceError>(&loaded)) return Fail(io, e->code, e->message);
    profile = std::get<Profile>(loaded);
  }
  auto prepared = Prepare(cl, io);
  if (auto* e = std::get_if<SourceError>(&prepared)) return Fail(io, e->code, e->message);
  Prepared& p = std::get<Prepared>(prepared);

  // Every row is checked before the first radio is touched: a plan with a
  // value no radio can take is fixed first, not found out halfway.
  QList<BatchJob> jobs;
  bool refused = false;
  for (const PlanRow& row : rows) {
    BatchJob job{row.number, ComposeValues(profile, p.sources, row.values, std::nullopt),
                 ComposeDealerPassword(p.sources, row.dealerPassword, io.defaultDealerPassword())};
    const QString refusal = CheckValues(job.values, cl.ports.first(), job.dealerPassword);
    if (!refusal.isEmpty()) {
      io.err(QStringLiteral("第%1行（文件第%2行）：%3\n").arg(row.number).arg(row.line).arg(refusal));
      refused = true;
    }
    jobs.append(job);
  }
  if (refused) return Fail(io, kExitRefused, QStringLiteral("计划未执行，没有发送任何数据"));

  const QString reportPath = cl.reportPath.isEmpty() ? DefaultReportPath(cl.planPath) : cl.reportPath;
  QString reportError;
  auto saveReport = [&](const QList<RowResult>& results) {
    QString e;
    if (!SaveFile(reportPath, ReportCsv(results), Access::Default, &e)) reportError = e;
  };
  // Before any radio: a report that cannot be written is found out now.
  QList<RowResult> notRun;
  for (const BatchJob& job : jobs) notRun.append({job.row, QString(), kExitOk, QString(), QDateTime()});
  saveReport(notRun);
  if (!reportError.isEmpty()) return Fail(io, kExitFileError, reportError);

  BatchOptions options;
  options.ports = cl.ports;
  options.pauseBetweenRounds = !cl.noPause;
  options.trace = p.trace.get();
  options.resultsChanged = saveReport;
  const QList<RowResult> results = RunBatch(jobs, options, io, links);
  saveReport(results);

  int ok = 0;
  for (const RowResult& r : results)
    if (r.finished.isValid() && r.code == kExitOk) ++ok;
  io.err(QStringLiteral("完成：%1 台成功，%2 台未成功。报告：%3\n").arg(ok).arg(results.size() - ok).arg(reportPath));
  if (!reportError.isEmpty()) return Fail(io, kExitFileError, reportError);
  return ok == results.size() ? kExitOk : kExitBatchFailed;
}

}  // namespace

int RunCli(const QStringList& args, Io& io, const LinkFactory& links) {
  auto parsed = ParseCommandLine(args);
  if (auto* usage = std::get_if<UsageError>(&parsed)) return Fail(io, kExitUsage, usage->message);
  const CommandLine& cl = std::get<CommandLine>(parsed);
  switch (cl.command) {
    case Command::Help:
      io.out(cl.helpText);
      return kExitOk;
    case Command::Ports: return Ports(cl, io);
    case Command::Read: return Read(cl, io, links);
    case Command::Write: return Write(cl, io, links);
    case Command::Batch: return Batch(cl, io, links);
  }
  return kExitUsage;
}

}  // namespace pw::cli
