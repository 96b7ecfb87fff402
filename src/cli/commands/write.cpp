// pocwriter-cli write: one page from options, or the pages of a profile.
#include "cli/commands/commands.h"

#include "cli/commands/common.h"
#include "cli/commands/options.h"
#include "cli/commands/subcommand.h"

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
  return FinishRecord(*record.keeper, io, Finish(io, p, result.code));
}

namespace {

void DeclareWrite(host::HelpingParser& p) {
  p.setApplicationDescription(QStringLiteral(
      "写入对讲机的设置并读回校验，与窗口发送的数据完全相同。\n"
      "值依次取自：配置文件、环境变量（仅密码）、命令行选项与密码文件。\n"
      "只给出一页的部分字段时，先读取这一页，未给出的字段保留对讲机中原有的值；\n"
      "要清空一个字段请给出空值（如 --boot2 \"\"）。GPS设置的读取会改写对讲机，\n"
      "所以 write gps 须给出全部四个字段。经销商密码只由 --new-dealer-password-file 等\n"
      "或配置文件中的 \"dealer\": {\"newPassword\": …} 修改。"));
  p.addPositionalArgument(QStringLiteral("页面"),
                          QStringLiteral("main、dealer、apn、boot 或 gps；省略时写入配置文件中的全部页面"));
  AddPortOption(p);
}

// The helpers run in turn and the first mistake found is the one reported, so their order decides
// which message a user with several mistakes sees.
Mistake FillWrite(const host::HelpingParser& p, CommandLine& cl) {
  if (auto mistake = TakePage(p, cl)) return mistake;
  if (auto mistake = TakeFieldOptions(p, cl)) return mistake;
  if (auto mistake = OneSourcePerSecret(cl)) return mistake;
  if (auto mistake = TakePort(p, cl)) return mistake;
  // Either one is enough. This has to follow TakePage, which deals with the page argument.
  if (!cl.page && cl.profilePath.isEmpty()) return QStringLiteral("请给出一个页面，或 --profile");
  return std::nullopt;
}

}  // namespace

const Subcommand kWriteCommand{QStringLiteral("write"),
                               {QStringLiteral("write main|dealer|apn|boot|gps --port 端口 [--ip ...] [--account ...] ..."),
                                QStringLiteral("write --profile 文件 --port 端口")},
                               &DeclareWrite,
                               kFieldOptions | kWriteRecordOptions | kHistoryOption | kExchangeOptions | kTimingOption,
                               &FillWrite,
                               &Write,
                               Subcommand::kTalksToRadio};

}  // namespace pw::cli
