#include "record/pg_socket.h"

#include <QSqlDriver>
#include <QVariant>

#ifdef POCWRITER_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

namespace pw::record {

std::optional<qintptr> PostgresSocket(const QSqlDriver* driver) {
#ifdef POCWRITER_HAVE_LIBPQ
  if (!driver) return std::nullopt;
  const QVariant handle = driver->handle();
  // The driver names the type by libpq's typedef or by the struct behind it.
  if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
    return std::nullopt;
  PGconn* connection = *static_cast<PGconn* const*>(handle.data());
  if (!connection) return std::nullopt;
  const int socket = PQsocket(connection);
  if (socket < 0) return std::nullopt;
  return socket;
#else
  Q_UNUSED(driver);
  return std::nullopt;
#endif
}

}  // namespace pw::record
