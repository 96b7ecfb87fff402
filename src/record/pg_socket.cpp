#include "record/pg_socket.h"

#include <QLibrary>
#include <QSqlDriver>
#include <QVariant>

namespace pw::record {
namespace {

using SocketOf = int (*)(const void* connection);

// libpq as the QPSQL plugin loaded it; loading it here again only counts a
// reference, and it is never unloaded.
SocketOf LibpqSocketOf() {
  static const SocketOf socketOf = [] {
#ifdef Q_OS_WIN
    QLibrary libpq(QStringLiteral("libpq"));
#else
    QLibrary libpq(QStringLiteral("pq"), 5);
#endif
    return reinterpret_cast<SocketOf>(libpq.resolve("PQsocket"));
  }();
  return socketOf;
}

}  // namespace

std::optional<qintptr> PostgresSocket(const QSqlDriver* driver) {
  if (!driver) return std::nullopt;
  const QVariant handle = driver->handle();
  // The driver names the type by libpq's typedef or by the struct behind it.
  if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
    return std::nullopt;
  const void* connection = *static_cast<void* const*>(handle.data());
  const SocketOf socketOf = LibpqSocketOf();
  if (!connection || !socketOf) return std::nullopt;
  const int socket = socketOf(connection);
  if (socket < 0) return std::nullopt;
  return socket;
}

}  // namespace pw::record
