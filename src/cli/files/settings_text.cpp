#include "cli/files/settings_text.h"

#include "pages/main/main_description.h"

namespace pw::cli {
namespace {

// What the radio holds goes to a terminal: a control character or an escape
// sequence in it would act on the user's screen. Such characters (and
// invisible format characters) are shown as \xNN / \u{NNNN}, a backslash as
// "\\", so that the text shown still tells every value apart.
QString Hex(char32_t c, int width) {
  return QString::number(uint(c), 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

QString Printable(const QString& value) {
  QString out;
  for (const char32_t c : value.toUcs4()) {
    if (c == U'\\') out += QStringLiteral("\\\\");
    else if (c == U' ' || QChar::isPrint(c)) out += QString::fromUcs4(&c, 1);
    else if (c < 0x100) out += QStringLiteral("\\x") + Hex(c, 2);
    else out += QStringLiteral("\\u{%1}").arg(Hex(c, 4));
  }
  return out;
}

}  // namespace

QString PrintableText(const QString& value) { return Printable(value); }

namespace {

QString Shown(const Field& field, const QString& value, bool withPasswords) {
  // A fixed mask, whatever the length, as the length is part of the secret.
  if (field->secret() && !withPasswords && !value.isEmpty()) return QStringLiteral("******");
  if (field->option == mainpage::fields::Switch().option)
    return value == QLatin1String("on") ? QStringLiteral("开") : QStringLiteral("关");
  return Printable(value);
}

QString Lines(Page page, const FieldMap& values, bool withPasswords) {
  QString out;
  for (const Field& field : FieldsOf(page)) {
    if (values.contains(field->key))
      out += QStringLiteral("%1: %2\n").arg(field->caption, Shown(field, values.value(field->key), withPasswords));
    else if (field->option == mainpage::fields::Switch().option)  // a stored byte other than 0 or 1
      out += QStringLiteral("%1: （无效）\n").arg(field->caption);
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
    if (page == page_name::kMain && profile.dealerLogin)
      out += QStringLiteral("%1: %2\n").arg(kDealerPasswordLabel,
                                             withPasswords ? Printable(*profile.dealerLogin) : QStringLiteral("******"));
  }
  return out;
}

}  // namespace pw::cli
