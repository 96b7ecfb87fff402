// pocwriter-cli read: pages of a radio into the terminal, JSON or a profile.
#include "cli/commands/commands.h"

#include "cli/commands/common.h"
#include "cli/commands/options.h"
#include "cli/commands/subcommand.h"
#include "cli/files/settings_text.h"
#include "cli/programming_names.h"
#include "programming/files/files.h"

namespace pw::cli {

int Read(const CommandLine& cl, Io& io, const LinkFactory& links) {
  // Before the radio is read: what is read must have somewhere to go.
  if (auto error = CheckOutputFiles(cl, {{cl.outputPath, QStringLiteral("输出文件")}}))
    return Fail(io, error->code, error->message);
  auto prepared = Prepare(cl, io);
  if (auto* error = std::get_if<SourceError>(&prepared)) return Fail(io, error->code, error->message);
  Prepared& p = std::get<Prepared>(prepared);
  const QString dealer = ComposeDealerPassword(p.sources, std::nullopt, Profile(), io.defaultDealerPassword());

  // Everything that can be read without changing the radio: not GPS, whose
  // read stores the echo-off command first.
  QList<Page> pages;
  if (!cl.all) pages.append(*cl.page);
  else
    for (Page page : AllPages())
      if (ReadLeavesRadio(page)) pages.append(page);
  RadioRead read = ReadRadio(cl, io, links, p, pages, dealer);
  if (read.exit) return *read.exit;
  RecordKeeper& keeper = *read.recording.keeper;
  const Profile& found = read.found;

  QString text;
  if (cl.json) text = QString::fromUtf8(ProfileToJson(cl.withPasswords ? found : WithoutSecrets(found)));
  else text = SettingsText(found, cl.withPasswords);

  QString error;
  if (!cl.outputPath.isEmpty()) {
    if (!SaveFile(cl.outputPath, text.toUtf8(), &error)) return Fail(io, kExitFileError, error);
    return FinishRecord(keeper, io, Finish(io, p, kExitOk));
  }
  // A profile, or any text with passwords, is for its owner's eyes only.
  if ((cl.json || cl.withPasswords) && !io.restrictOutputToOwner(&error)) return Fail(io, kExitFileError, error);
  io.out(text);
  return FinishRecord(keeper, io, Finish(io, p, kExitOk));
}

namespace {

void DeclareRead(host::HelpingParser& p) {
  p.setApplicationDescription(QStringLiteral("读取对讲机的设置：消息写到标准错误，设置写到标准输出。"));
  p.addPositionalArgument(QStringLiteral("页面"), QStringLiteral("main、apn、boot 或 gps"));
  AddPortOption(p);
  p.addOption({QStringLiteral("all"),
               QStringLiteral("读取主设置、APN和开机信息，输出为配置文件（GPS设置与开机信息共用内存，需单独读取）")});
  p.addOption({QStringLiteral("json"), QStringLiteral("以JSON（配置文件格式）输出")});
  p.addOption({QStringLiteral("with-passwords"), QStringLiteral("输出中包含密码（默认遮盖或省略）")});
  p.addOption({{QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("写入文件（仅所有者可读）而不是标准输出"),
               QStringLiteral("文件")});
}

Mistake FillRead(const host::HelpingParser& p, CommandLine& cl) {
  if (auto mistake = TakePage(p, cl)) return mistake;
  if (auto mistake = OneSourcePerSecret(cl)) return mistake;
  if (auto mistake = TakePort(p, cl)) return mistake;
  cl.all = p.isSet(QStringLiteral("all"));
  cl.json = p.isSet(QStringLiteral("json")) || cl.all;
  cl.withPasswords = p.isSet(QStringLiteral("with-passwords"));
  cl.outputPath = p.value(QStringLiteral("output"));
  if (cl.all == cl.page.has_value()) return QStringLiteral("请给出一个页面，或 --all");
  if (cl.page == page_name::kDealer) return QStringLiteral("经销商密码页没有读取；read main 会读出对讲机中的经销商密码");
  return std::nullopt;
}

}  // namespace

// The field group is left out of the mask, so read offers neither field options nor --profile.
const Subcommand kReadCommand{QStringLiteral("read"),
                              {QStringLiteral("read main|apn|boot|gps --port 端口 [--json] [--with-passwords]"),
                               QStringLiteral("read --all --port 端口 [-o 文件] [--with-passwords]")},
                              &DeclareRead, kHistoryOption | kExchangeOptions | kTimingOption, &FillRead, &Read,
                              Subcommand::kTalksToRadio};

}  // namespace pw::cli
