#pragma once
// The shop's administrator sets the record up, once and again after each
// upgrade of pocwriter (`pocwriter-cli record setup`); no station does.
//
// On PostgreSQL, as a role that may create roles (the server's postgres, or
// one with CREATEROLE): the owner role (it logs in to nothing) is made and
// owns the tables and the functions through which claims and rows change;
// the station role (made where missing, its password then set by the
// administrator) may read, add entries and call those functions, nothing
// else (sql/record_rights.sql); the database and its schema are closed to
// everyone else. A SQLite file is its user's: it only gets its tables.
//
// Either way, when a key file is named: the record gets the shop's public key
// (the key file's, or a new one written there), and the passwords it already
// keeps in the clear are sealed to it. All of it in one transaction: the
// record is set up whole or left as it was.

#include <QString>
#include <QStringList>

#include "record/record.h"

namespace pw::record {

struct SetupOptions {
  QString ownerRole = QStringLiteral("pocwriter_owner");
  QString stationRole;  // PostgreSQL only, and there required
  // The shop's key file: its key is the record's, or a new one is written
  // there when the record has none. Empty: the passwords stay as they are.
  QString keyFile;
  int timeoutSeconds = 60;
};

// What was done, one line each, for the administrator; or why nothing was.
Result<QStringList> SetUpRecord(const Location& where, const SetupOptions& options);

// The text of sql/record_rights.sql, as installed beside the program.
QString RightsSql();

}  // namespace pw::record
