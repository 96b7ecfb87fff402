// What the test server is on every system: its one instance, its
// databases (empty, and as a shop's administrator leaves them) and its URLs.
// Starting it and reaching its processes: pg_server_posix.cpp and
// pg_server_windows.cpp.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "record/pg_server.h"
#include "record/record.h"
#include "record/record_setup.h"
#include "record/seal.h"

namespace pw::record::test {

PgServer* PgServer::Instance(QString* error) {
  static std::unique_ptr<PgServer> server;
  static QString failure;
  if (!server && failure.isEmpty()) {
    std::unique_ptr<PgServer> s(new PgServer);
    if (s->setUp(&failure)) {
      server = std::move(s);
      // Stopped while the application (and QProcess with it) still works.
      qAddPostRoutine([] { server.reset(); });
    }
  }
  if (!server && error) *error = failure;
  return server.get();
}

QString PgServer::tcpUrl(const QString& database, const QString& host, const QString& query) const {
  return QStringLiteral("postgresql://%1@%2:%3/%4?%5").arg(user(), host).arg(port_).arg(database, query);
}

QString PgServer::createEmptyDatabase(QString* error) {
  // Test programs may run one after another against one server (the one
  // Windows' tests share): the process's id keeps their databases apart.
  const QString name =
      QStringLiteral("pw_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++databases_);
  lastDatabase_ = name;
  const QString connection = QStringLiteral("pw-test-admin");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(adminHost_);
    db.setPort(port_);
    db.setUserName(user());
    db.setDatabaseName(QStringLiteral("postgres"));
    if (!adminOptions_.isEmpty()) db.setConnectOptions(adminOptions_);
    if (!db.open()) {
      *error = db.lastError().text();
    } else {
      QSqlQuery q(db);
      if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(name))) *error = q.lastError().text();
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(connection);
  return url(name);
}

QString PgServer::keyFile() const {
  if (!SealingAvailable()) return QString();
  static QTemporaryDir dir;
  return dir.filePath(QStringLiteral("shop.key"));
}

QString PgServer::createDatabase(QString* error) {
  QString failure;
  const QString url = createEmptyDatabase(&failure);
  if (!failure.isEmpty()) {
    *error = failure;
    return url;
  }
  auto where = ParseLocation(url);
  if (auto* e = std::get_if<StoreError>(&where)) {
    *error = e->message;
    return url;
  }
  SetupOptions options;
  options.ownerRole = ownerRole();
  options.stationRole = stationRole();
  options.keyFile = keyFile();
  auto done = SetUpRecord(std::get<Location>(where), options);
  if (auto* e = std::get_if<StoreError>(&done)) *error = e->message;
  return url;
}

}  // namespace pw::record::test
