// pocwriter-cli read: pages of a radio into the terminal, JSON or a profile.
#include "cli/commands/commands.h"

#include "cli/commands/common.h"
#include "cli/files.h"
#include "cli/settings_text.h"

namespace pw::cli {

int Read(const CommandLine& cl, Io& io, const LinkFactory& links) {
  // Before the radio is read: what is read must have somewhere to go.
  if (auto error = CheckOutputFiles(cl, {{cl.outputPath, QStringLiteral("输出文件")}}))
    return Fail(io, error->code, error->message);
  auto prepared = Prepare(cl, io);
  if (auto* error = std::get_if<SourceError>(&prepared)) return Fail(io, error->code, error->message);
  Prepared& p = std::get<Prepared>(prepared);
  const QString dealer = ComposeDealerPassword(p.sources, std::nullopt, Profile(), io.defaultDealerPassword());

  // GPS shares its memory with the boot messages, and the windows never show
  // it: a profile of everything holds the pages a dealer sees.
  const QList<Page> pages = cl.all ? QList<Page>{Page::Main, Page::Apn, Page::Boot} : QList<Page>{*cl.page};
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
    return keeper.finish(io, Finish(io, p, kExitOk));
  }
  // A profile, or any text with passwords, is for its owner's eyes only.
  if ((cl.json || cl.withPasswords) && !io.restrictOutputToOwner(&error)) return Fail(io, kExitFileError, error);
  io.out(text);
  return keeper.finish(io, Finish(io, p, kExitOk));
}

}  // namespace pw::cli
