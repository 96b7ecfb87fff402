#include "cli/settings_text.h"

namespace pw::cli {
namespace {

QString Shown(const Field& field, const QString& value, bool withPasswords) {
  // A fixed mask, whatever the length, as the length is part of the secret.
  if (field.secret() && !withPasswords && !value.isEmpty()) return QStringLiteral("******");
  if (field.option == QLatin1String("switch"))
    return value == QLatin1String("on") ? QStringLiteral("开") : QStringLiteral("关");
  return value;
}

QString Lines(Page page, const FieldMap& values, bool withPasswords) {
  QString out;
  for (const Field& field : FieldsOf(page)) {
    if (values.contains(field.key))
      out += QStringLiteral("%1: %2\n").arg(field.label, Shown(field, values.value(field.key), withPasswords));
    else if (field.option == QLatin1String("switch"))  // a stored byte other than 0 or 1
      out += QStringLiteral("%1: （无效）\n").arg(field.label);
  }
  return out;
}

}  // namespace

QString SettingsText(const Profile& profile, bool withPasswords) {
  QList<Page> pages;
  for (Page page : AllPages())
    if (profile.has(page)) pages.append(page);

  QString out;
  for (Page page : pages) {
    if (pages.size() > 1) out += QStringLiteral("[%1]\n").arg(PageTitle(page));
    out += Lines(page, profile.pages.value(page), withPasswords);
    // The dealer password a read finds sits in the main region, so it is
    // shown with the main settings, as the main window shows it.
    if (page == Page::Main && profile.dealerLogin)
      out += QStringLiteral("%1: %2\n").arg(kDealerPasswordLabel,
                                             withPasswords ? *profile.dealerLogin : QStringLiteral("******"));
  }
  return out;
}

}  // namespace pw::cli
