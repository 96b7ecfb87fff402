// pocwriter-cli verify: the radio compared with a profile, field by field,
// without writing anything.
#include "cli/commands/commands.h"

#include "cli/commands/common.h"
#include "cli/settings_text.h"
#include "pages/main/main_description.h"

namespace pw::cli {
namespace {

// The differing fields, one line each; passwords are named, never shown.
QStringList Differences(const Profile& expected, const Profile& found) {
  QStringList out;
  for (auto page = expected.pages.cbegin(); page != expected.pages.cend(); ++page) {
    const FieldMap held = found.pages.value(page.key());
    for (const Field& f : FieldsOf(page.key())) {
      if (!page.value().contains(f.key)) continue;
      const QString want = page.value().value(f.key);
      const QString have = held.value(f.key);
      if (want == have) continue;
      const QString where = QStringLiteral("%1 %2（%3）").arg(PageTitle(page.key()), f.label, f.option);
      if (f.secret()) out << QStringLiteral("%1：不同（密码不显示）").arg(where);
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
  for (Page page : {Page::Gps, Page::Dealer})
    if (expected.pages.remove(page) > 0)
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
  const FieldMap main = read.found.pages.value(Page::Main);
  if (main.contains(mainpage::fields::Account().key))
    for (const QString& line : read.recording.port->settleFromRead(main.value(mainpage::fields::Account().key)))
      io.err(line + QLatin1Char('\n'));

  const QStringList differences = Differences(expected, read.found);
  if (differences.isEmpty()) {
    io.err(QStringLiteral("对讲机中的设置与配置文件相同\n"));
    return keeper.finish(io, Finish(io, p, kExitOk));
  }
  io.out(differences.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  io.err(QStringLiteral("对讲机中有 %1 个字段与配置文件不同\n").arg(differences.size()));
  return keeper.finish(io, Finish(io, p, kExitDiffers));
}

}  // namespace pw::cli
