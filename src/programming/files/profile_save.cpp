/*
 * Picks from the window's values the part worth saving, checks it page by page with each page's
 * own value rules, and hands the result to SaveFile as JSON.
 */
#include "programming/files/profile_save.h"

#include "programming/files/files.h"
#include "programming/page_ops.h"

namespace pw::programming {

std::variant<Profile, QString> ProfileToSave(const Profile& held, bool withPasswords) {
  Profile out;
  for (Page page : AllPages()) {
    if (!held.has(page)) continue;
    const FieldMap& shown = held.pages.value(page);
    FieldMap kept;
    for (const Field& f : FieldsOf(page)) {
      if (!shown.contains(f->key) || (f->secret() && !withPasswords)) continue;
      const QString value = shown.value(f->key);
      // An empty value is dropped unless the field is one that is written empty; kept, it would
      // override a base value in Overlay with nothing.
      if (!value.isEmpty() || f->writtenEmpty) kept.insert(f->key, value);
    }
    // A page reduced to nothing is left out, so the saved profile does not name it.
    if (kept.isEmpty()) continue;
    // The window's own rules, so that the file holds nothing a write refuses.
    if (const PageExchanges* ops = OpsFor(page); ops && ops->valueRefusal)
      if (const MaybeRefusal refusal = ops->valueRefusal(kept))
        return QStringLiteral("%1：%2，没有保存").arg(PageTitle(page), refusal->message);
    out.pages.insert(page, kept);
  }
  if (out.isEmpty())
    return withPasswords ? QStringLiteral("窗口中没有可以保存的设置：请先填写或读取")
                         : QStringLiteral("窗口中没有不含密码的设置可以保存：请先填写或读取，或勾选“包括密码”");
  return out;
}

bool SaveProfileFile(const QString& path, const Profile& profile, QString* error) {
  return SaveFile(path, ProfileToJson(profile), error);
}

}  // namespace pw::programming
