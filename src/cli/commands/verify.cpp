// pocwriter-cli verify: the radio compared with a profile, field by field,
// without writing anything.
#include "cli/commands/commands.h"

#include "cli/commands/common.h"
#include "cli/commands/options.h"
#include "cli/commands/subcommand.h"
#include "cli/files/settings_text.h"
#include "pages/main/main_description.h"

namespace pw::cli {
namespace {

// The differing fields, one line each; passwords are named, never shown.
QStringList Differences(const Profile& expected, const Profile& found) {
  QStringList out;
  for (auto page = expected.pages.cbegin(); page != expected.pages.cend(); ++page) {
    const FieldMap held = found.pages.value(page.key());
    for (const Field& f : FieldsOf(page.key())) {
      if (!page.value().contains(f->key)) continue;
      const QString want = page.value().value(f->key);
      const QString have = held.value(f->key);
      if (want == have) continue;
      const QString where = QStringLiteral("%1 %2（%3）").arg(PageTitle(page.key()), f->caption, f->option);
      if (f->secret()) out << QStringLiteral("%1：不同（密码不显示）").arg(where);
      else
        out << QStringLiteral("%1：配置文件为“%2”，对讲机中为“%3”")
                   .arg(where, PrintableText(want), PrintableText(have));
    }
  }
  return out;
}

}  // namespace

int Verify(const CommandLine& cl, Io& io, const LinkFactory& links) {
  if (auto error = CheckOutputFiles(cl, {})) return Fail(io, error->code, error->message);
  auto loaded = LoadProfile(cl.profilePath);
  if (auto* error = std::get_if<SourceError>(&loaded)) return Fail(io, error->code, error->message);
  Profile expected = std::get<Profile>(loaded);
  // A GPS read stores the echo-off command in the radio, and the dealer
  // password page has no read: neither is compared, since verify changes nothing.
  for (Page page : AllPages())
    if (!ReadLeavesRadio(page) && expected.pages.remove(page) > 0)
      io.err(QStringLiteral("注意：不比较%1（读取它会改写对讲机，或它不能读取）\n").arg(PageTitle(page)));
  if (expected.isEmpty()) return Fail(io, kExitRefused, QStringLiteral("配置文件中没有可以比较的页面"));
  const QList<Page> pages = PagesToWrite(expected);

  auto prepared = Prepare(cl, io);
  if (auto* error = std::get_if<SourceError>(&prepared)) return Fail(io, error->code, error->message);
  Prepared& p = std::get<Prepared>(prepared);
  const QString dealer = ComposeDealerPassword(p.sources, std::nullopt, expected, io.defaultDealerPassword());
  RadioRead read = ReadRadio(cl, io, links, p, pages, dealer);
  if (read.exit) return *read.exit;
  RecordKeeper& keeper = *read.recording.keeper;
  // The radio shows which account it holds (when its bytes make one): a
  // write left unverified is settled by it.
  const FieldMap main = read.found.pages.value(page_name::kMain);
  if (main.contains(mainpage::fields::Account().key))
    for (const QString& line : read.recording.port->settleFromRead(main.value(mainpage::fields::Account().key)))
      io.err(line + QLatin1Char('\n'));

  const QStringList differences = Differences(expected, read.found);
  if (differences.isEmpty()) {
    io.err(QStringLiteral("对讲机中的设置与配置文件相同\n"));
    return FinishRecord(keeper, io, Finish(io, p, kExitOk));
  }
  io.out(differences.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  io.err(QStringLiteral("对讲机中有 %1 个字段与配置文件不同\n").arg(differences.size()));
  return FinishRecord(keeper, io, Finish(io, p, kExitDiffers));
}

namespace {

void DeclareVerify(host::HelpingParser& p) {
  p.setApplicationDescription(QStringLiteral(
      "读取对讲机并与配置文件逐字段比较，不写入任何内容：\n"
      "相同时退出码为 0，不同时为 11，并列出每个不同的字段。\n"
      "GPS设置的读取会改写对讲机，所以不比较 GPS 页。"));
  p.addOption({QStringLiteral("profile"), QStringLiteral("配置文件（由 read --all 保存）"), QStringLiteral("文件")});
  AddPortOption(p);
}

Mistake FillVerify(const host::HelpingParser& p, CommandLine& cl) {
  if (auto mistake = TakePort(p, cl)) return mistake;
  if (auto mistake = OneSourcePerSecret(cl)) return mistake;
  if (auto mistake = NoArguments(p)) return mistake;
  cl.profilePath = p.value(QStringLiteral("profile"));
  if (cl.profilePath.isEmpty()) return QStringLiteral("需要 --profile");
  return std::nullopt;
}

}  // namespace

// Reads, like read, but takes a profile to compare with instead of a page.
const Subcommand kVerifyCommand{QStringLiteral("verify"), {QStringLiteral("verify --profile 文件 --port 端口")},
                                &DeclareVerify, kHistoryOption | kExchangeOptions | kTimingOption, &FillVerify, &Verify,
                                Subcommand::kTalksToRadio};

}  // namespace pw::cli
