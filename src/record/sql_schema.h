#pragma once
// What the store on Qt SQL and the administrator's set-up share: the steps
// that make and upgrade the tables, and how a PostgreSQL connection is made.
// Only the record's own Qt SQL code includes this.

#include <QSqlError>
#include <QString>
#include <QStringList>

#include "record/record.h"
#include "record/seal.h"

namespace pw::record::sql {

// The advisory lock that makes and upgrades the tables, on PostgreSQL: any
// number the database's other users leave alone.
inline constexpr qint64 kSchemaLock = 0x706f637772697465;  // "pocwrite"

// The statements that take the tables from `version` - 1 to `version`.
QStringList SchemaStep(int version, Location::Engine engine);

// libpq's options for a connection to `where` (time limits, SSL).
QString PostgresOptions(const OpenOptions& options, const Location& where);

// A unique name for a Qt SQL connection.
QString ConnectionName();

// A statement's failure as the user is told it; `what` names the step.
// A right the database refused says who may do it instead.
StoreError Failed(const QString& what, const QSqlError& error);

// PostgreSQL's SQLSTATE for a right the role lacks.
inline constexpr char kNoRight[] = "42501";

// Values as the record's columns keep them (JSON).
QString JsonText(const Values& values);

// The passwords of a page as the record keeps them: as they are when the
// record has no shop key (`key` null), else sealed to it (kWithheldSecrets
// where this build cannot seal). No password: "{}" either way.
QString SecretsText(const Values& secrets, const ShopKey* key);

}  // namespace pw::record::sql
