#pragma once
// The socket under a Qt PostgreSQL connection, through libpq's PQsocket. The
// driver plugin has loaded libpq by then; it is looked up there rather than
// linked, so that every start of the programs does not load libpq and what
// it needs (OpenSSL, Kerberos, LDAP). None when it cannot be found: the
// statements then have the server's limits only.

#include <QtGlobal>
#include <optional>

class QSqlDriver;

namespace pw::record {

std::optional<qintptr> PostgresSocket(const QSqlDriver* driver);

}  // namespace pw::record
