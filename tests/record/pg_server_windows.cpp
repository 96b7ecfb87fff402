#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "record/pg_server.h"

namespace pw::record::test {

PgServer* PgServer::Instance(QString* error) {
  static std::unique_ptr<PgServer> server;
  if (!server) {
    std::unique_ptr<PgServer> s(new PgServer);
    if (!s->setUp(error)) return nullptr;
    server = std::move(s);
  }
  return server.get();
}

bool PgServer::setUp(QString* error) {
  bool number = false;
  port_ = qEnvironmentVariableIntValue("POCWRITER_TEST_PG_PORT", &number);
  if (!number || port_ <= 0) {
    *error = QStringLiteral("POCWRITER_TEST_PG_PORT is not set: scripts/test-windows.sh starts the server");
    return false;
  }
  caFile_ = qEnvironmentVariable("POCWRITER_TEST_PG_CA");
  otherCaFile_ = qEnvironmentVariable("POCWRITER_TEST_PG_OTHER_CA");
  started_ = true;
  return true;
}

PgServer::~PgServer() = default;

QString PgServer::url(const QString& database) const {
  return QStringLiteral("postgresql://%1@localhost:%2/%3?sslmode=require").arg(user()).arg(port_).arg(database);
}

QString PgServer::tcpUrl(const QString& database, const QString& host, const QString& query) const {
  return QStringLiteral("postgresql://%1@%2:%3/%4?%5").arg(user(), host).arg(port_).arg(database, query);
}

QString PgServer::createEmptyDatabase(QString* error) {
  // Test programs run one after another against the one server: the
  // process's id keeps their databases apart.
  const QString name =
      QStringLiteral("pw_test_w%1_%2").arg(QCoreApplication::applicationPid()).arg(++databases_);
  const QString connection = QStringLiteral("pw-test-admin");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(QStringLiteral("localhost"));
    db.setPort(port_);
    db.setUserName(user());
    db.setDatabaseName(QStringLiteral("postgres"));
    db.setConnectOptions(QStringLiteral("sslmode=require;connect_timeout=10"));
    if (!db.open()) {
      *error = db.lastError().text();
    } else {
      QSqlQuery q(db);
      if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(name))) *error = q.lastError().text();
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(connection);
  lastDatabase_ = name;
  return url(name);
}

}  // namespace pw::record::test
