#pragma once
// The settings pages a profile or a plan holds and their fields: views of the
// pages' own descriptions (pages/common/page_description.h).

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "pages/common/page_description.h"
#include "pages/common/page_exchanges.h"
#include "pages/common/region_read.h"  // kDealerPasswordLabel

namespace pw::programming {

// A page by the name of its description (page_name::kMain, ...), which is how
// profiles, plans and the record spell it. Ordered as PageDescriptions() lists
// the pages, which is the order a profile is written; a page the list does not
// hold goes after every page it does.
class Page {
 public:
  Page(const QString& name) : name_(name) {}  // NOLINT: a page is its name

  const QString& name() const { return name_; }
  friend bool operator==(const Page& a, const Page& b) { return a.name_ == b.name_; }
  friend bool operator!=(const Page& a, const Page& b) { return !(a == b); }
  friend bool operator<(const Page& a, const Page& b);

 private:
  QString name_;
};

QList<Page> AllPages();
QString PageName(const Page& page);   // "main", "apn", ...
QString PageTitle(const Page& page);  // the window's caption
// Its read leaves the radio as it was (not GPS, whose read stores a command),
// and it has a read (not the dealer password): `read --all` and `verify` take it.
bool ReadLeavesRadio(const Page& page);
std::optional<Page> PageFromName(const QString& name);

// A field as its page describes it, with the page it is on.
struct Field {
  Page page;
  const FieldDescription* description;

  const FieldDescription* operator->() const { return description; }
};

const QList<Field>& Fields();
QList<Field> FieldsOf(const Page& page);
const Field* FieldByOption(const QString& option);
const Field* FieldByKey(const Page& page, const QString& key);

// The dealer password that logs in. Not a field of any page: it names the radio
// the command talks to, not a setting written into it.
inline const QString kDealerPasswordOption = QStringLiteral("dealer-password");
inline const QString kDealerPasswordEnv = QStringLiteral("POCWRITER_DEALER_PASSWORD");

// The values of one page, by key. A key that is absent was not given.
using FieldMap = PageValues;

}  // namespace pw::programming
