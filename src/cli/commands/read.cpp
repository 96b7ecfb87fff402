// pocwriter-cli read: pages of a radio into the terminal, JSON or a profile.
#include "cli/commands/commands.h"

#include "cli/commands/common.h"
#include "cli/files.h"
#include "cli/settings_text.h"

namespace pw::cli {

int Read(const CommandLine& cl, Io& io, const LinkFactory& links) {
  auto prepared = Prepare(cl, io);
  if (auto* error = std::get_if<SourceError>(&prepared)) return Fail(io, error->code, error->message);
  Prepared& p = std::get<Prepared>(prepared);
  const QString dealer = ComposeDealerPassword(p.sources, std::nullopt, Profile(), io.defaultDealerPassword());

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

}  // namespace pw::cli
