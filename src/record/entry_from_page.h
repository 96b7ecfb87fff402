#pragma once
// A page's values as the record keeps them, for the windows and the command
// line alike: the same keys as a profile file's, which of them are passwords
// (both from the pages' descriptions, whose passwords come from each page's
// layout table, so a new secret field cannot slip into the clear), and the
// entry an exchange makes.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "pages/common/exchange.h"
#include "pages/common/page_description.h"
#include "record/record.h"

namespace pw::record {

// The window's caption for a page ("主设置", ...); the name itself for a page
// this program does not know.
QString PageTitle(const QString& page);
// The page's keys in the window's order; none for a page this program does not know.
QStringList PageKeys(const QString& page);
// The window's label for a page's key ("IP地址", ...); the key itself when unknown.
QString FieldLabel(const QString& page, const QString& key);
// Whether the key holds a password. A key no page knows counts as one:
// nothing unknown is kept in the clear.
bool IsSecretKey(const QString& page, const QString& key);

// Who made an exchange, and on which port.
struct Origin {
  QDateTime time;  // UTC
  QString station;
  QString osUser;
  QString port;
  Device device;
};

// The entry of one exchange. The passwords among `values` go to `secrets`,
// and only for a backup or a read, which a restore writes back; a write's
// passwords are not kept at all. The account is the main page's.
Entry MakeEntry(const Origin& origin, const QString& page, Kind kind, Outcome outcome, const QString& message,
                const Values& values);

// The record's word for how an exchange ended: nothing sent is refused; a
// settings frame that went out unchecked is unverified; any other ending but
// success is failed.
Outcome OutcomeOf(pw::Outcome outcome, Direction direction);

}  // namespace pw::record
