#pragma once
// The settings pages a profile or a plan holds and their fields, with the
// command line's option for each: the pages' own descriptions
// (pages/common/page_description.h) seen as values.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "pages/common/page_exchanges.h"
#include "pages/common/region_read.h"  // kDealerPasswordLabel

namespace pw::programming {

// A page by the name of its description. Ordered as PageDescriptions() lists
// the pages, which is the order a profile is written; a page the list does not
// hold goes after every page it does.
class Page {
 public:
  static const Page Main;
  static const Page Apn;
  static const Page Boot;
  static const Page Gps;
  static const Page Dealer;

  // `name` is kept as it is: a literal, or a name AllPages() handed out.
  constexpr explicit Page(const char* name) : name_(name) {}

  const char* name() const { return name_; }
  friend bool operator==(Page a, Page b) { return qstrcmp(a.name_, b.name_) == 0; }
  friend bool operator!=(Page a, Page b) { return !(a == b); }
  friend bool operator<(Page a, Page b);

 private:
  const char* name_;
};

inline constexpr Page Page::Main{"main"};
inline constexpr Page Page::Apn{"apn"};
inline constexpr Page Page::Boot{"boot"};
inline constexpr Page Page::Gps{"gps"};
inline constexpr Page Page::Dealer{"dealer"};

QList<Page> AllPages();
QString PageName(Page page);   // "main", "apn", ...
QString PageTitle(Page page);  // the window's caption
// Its read leaves the radio as it was (not GPS, whose read stores a command),
// and it has a read (not the dealer password): `read --all` and `verify` take it.
bool ReadLeavesRadio(Page page);
std::optional<Page> PageFromName(const QString& name);

struct Field {
  Page page;
  QString key;     // inside the page's object of a profile file
  QString option;  // command-line option and plan column
  QString label;   // as the window labels it
  QString env;     // secrets: the environment variable that may hold it; else empty
  bool mayBeEmpty = false;  // the page writes it empty (an account, a boot message)
  bool ownPerRadio = false; // every row of a plan must hold its own (an account, a GPS identity)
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

// The values of one page, by key. A key that is absent was not given.
using FieldMap = PageValues;

}  // namespace pw::programming
