#pragma once
// What a settings page is, said once: its name, its caption, its fields (the
// key a profile and the record use, the window's label, the command-line
// option and plan column) and what it can do. The command line, the record
// and the trace read their views of the pages from here.

#include <QList>
#include <QString>

#include "pages/common/layout.h"
#include "pages/common/page_exchanges.h"

namespace pw {

// The pages' names, as profiles, plans and the record spell them.
namespace page_name {
inline const QString kMain = QStringLiteral("main");
inline const QString kApn = QStringLiteral("apn");
inline const QString kBoot = QStringLiteral("boot");
inline const QString kGps = QStringLiteral("gps");
inline const QString kDealer = QStringLiteral("dealer");
}  // namespace page_name

struct FieldDescription {
  QString key;                // inside the page's object of a profile file, and in the record
  QString caption;            // as the window labels it
  QString option;             // command-line option and plan column
  MemoryField memory;         // where it lives; its layout row says whether it is a password
  QString env;                // a password: the environment variable that may hold it
  bool writtenEmpty = false;  // the page writes it empty (an account, a boot message)
  bool ownPerRadio = false;   // every radio of an order holds its own (an account, a GPS identity)

  bool secret() const { return memory.secret; }
};

struct PageDescription {
  QString name;                    // "main", "apn", ...
  QString title;                   // the window's caption
  QList<FieldDescription> fields;  // in the window's order
  QList<MemoryField> layout;       // the page's whole layout table
  bool writes = true;
  bool reads = true;
  bool readChangesRadio = false;  // the GPS read stores the echo-off command first
  bool backedUp = true;           // a backup takes it and a restore writes it back
  bool changesLogin = false;      // it writes the dealer password every page logs in with
  PageExchanges exchanges;        // how the command line drives it

  // A write that lacks some of the page's fields reads the page first and
  // keeps what the radio holds in them; a page whose read changes the radio
  // needs every field.
  bool keepsMissingFields() const { return readLeavesRadio(); }
  // Its read changes nothing in the radio: `read --all` and `verify` take it.
  bool readLeavesRadio() const { return reads && !readChangesRadio; }

  const FieldDescription* field(const QString& key) const;
};

// Every page in the order a profile is written: the dealer password last, so
// that every earlier page still logs in with the password the radio has now.
// Fixed for the run. Defined alone in pages/page_list.cpp, so that a program
// listing pages of its own can define it instead.
const QList<PageDescription>& PageDescriptions();
// Null for a page this program does not know.
const PageDescription* PageDescriptionNamed(const QString& name);
// Its place in PageDescriptions(); -1 for a page this program does not know.
int PagePosition(const QString& name);

}  // namespace pw
