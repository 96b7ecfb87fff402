#pragma once
// The socket under a Qt PostgreSQL connection, through libpq; none in a build
// without libpq's headers (the statements then have the server's limits only).

#include <QtGlobal>
#include <optional>

class QSqlDriver;

namespace pw::record {

std::optional<qintptr> PostgresSocket(const QSqlDriver* driver);

}  // namespace pw::record
