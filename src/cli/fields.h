#pragma once
// The settings pages the command line knows and their fields: the command
// line's view of the pages' own descriptions (pages/common/page_description.h).

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace pw::cli {

// In the order of PageDescriptions(), which is the order a profile is written.
enum class Page { Main, Apn, Boot, Gps, Dealer };

QList<Page> AllPages();
QString PageName(Page page);   // "main", "apn", ...
QString PageTitle(Page page);  // the window's caption
std::optional<Page> PageFromName(const QString& name);

struct Field {
  Page page;
  QString key;     // inside the page's object of a profile file
  QString option;  // command-line option and plan column
  QString label;   // as the window labels it
  QString env;     // secrets: the environment variable that may hold it; else empty
  bool mayBeEmpty = false;  // the page writes it empty (an account, a boot message)
  bool secret() const { return !env.isEmpty(); }
};

const QList<Field>& Fields();
QList<Field> FieldsOf(Page page);
const Field* FieldByOption(const QString& option);
const Field* FieldByKey(Page page, const QString& key);

// The dealer password that logs in. Not a field of any page: it names the radio
// the command talks to, not a setting written into it.
inline const QString kDealerPasswordOption = QStringLiteral("dealer-password");
inline const QString kDealerPasswordEnv = QStringLiteral("POCWRITER_DEALER_PASSWORD");
inline const QString kDealerPasswordLabel = QStringLiteral("经销商密码");

// The values of one page, by key. A key that is absent was not given.
using FieldMap = QMap<QString, QString>;

}  // namespace pw::cli
