// The server scripts/test-windows.sh started on the Linux side.
#include "record/pg_server.h"

namespace pw::record::test {

// Takes the port and certificate paths of an already running server from environment variables
// instead of starting one: a port that is unset, not a number or not above zero fails the set-up,
// and administrator connections and URLs then go to localhost with SSL required.
bool PgServer::setUp(QString* error) {
  bool number = false;
  port_ = qEnvironmentVariableIntValue("POCWRITER_TEST_PG_PORT", &number);
  if (!number || port_ <= 0) {
    *error = QStringLiteral("POCWRITER_TEST_PG_PORT is not set: scripts/test-windows.sh starts the server");
    return false;
  }
  caFile_ = qEnvironmentVariable("POCWRITER_TEST_PG_CA");
  otherCaFile_ = qEnvironmentVariable("POCWRITER_TEST_PG_OTHER_CA");
  adminHost_ = QStringLiteral("localhost");
  adminOptions_ = QStringLiteral("sslmode=require;connect_timeout=10");
  started_ = true;
  return true;
}

PgServer::~PgServer() = default;

QString PgServer::url(const QString& database) const {
  return QStringLiteral("postgresql://%1@localhost:%2/%3?sslmode=require").arg(user()).arg(port_).arg(database);
}

}  // namespace pw::record::test
