#pragma once
// One record per test, on the engine the test is run with: a SQLite file in
// a temporary folder, or a new database on the test's own PostgreSQL server,
// set up as a shop's administrator sets one up (or left empty, for a test of
// what an older program left there).
// PostgreSQL cases fail, never skip, when the server cannot be started: CI
// installs it, and a record test that quietly ran on one engine would hide
// faults of the other.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "record/pg_server.h"
#include "record/record.h"
#include "record/record_setup.h"

namespace pw::record::test {

inline std::string EngineName(const testing::TestParamInfo<Location::Engine>& info) {
  return info.param == Location::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

class RecordTest : public testing::TestWithParam<Location::Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Location::Engine::SQLite) {
      location = SqliteLocation(dir.filePath(QStringLiteral("data/pocwriter/history.sqlite")));
      return;
    }
    newDatabase(false);
  }

  void newDatabase(bool empty) {
    QString error;
    PgServer* server = PgServer::Instance(&error);
    ASSERT_NE(server, nullptr) << error.toStdString();
    const QString url = empty ? server->createEmptyDatabase(&error) : server->createDatabase(&error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    auto parsed = ParseLocation(url);
    ASSERT_TRUE(std::holds_alternative<Location>(parsed));
    location = std::get<Location>(parsed);
    keyFile = server->keyFile();
  }

  // Before a test writes an older program's record with sql(): on
  // PostgreSQL a database nobody has set up.
  void olderRecord() {
    if (GetParam() == Location::Engine::PostgreSQL) newDatabase(true);
  }

  // What upgrades an older record: opening it, for a SQLite file; the
  // administrator's set-up, for a shop's PostgreSQL record.
  bool upgrade(QString* error) {
    if (GetParam() == Location::Engine::SQLite) {
      auto opened = OpenStore(location);
      if (auto* e = std::get_if<StoreError>(&opened)) *error = e->message;
      return std::holds_alternative<std::unique_ptr<Store>>(opened);
    }
    SetupOptions setup;
    setup.ownerRole = PgServer::Instance(error)->ownerRole();
    setup.stationRole = PgServer::Instance(error)->stationRole();
    setup.keyFile = keyFile;
    auto done = SetUpRecord(location, setup);
    if (auto* e = std::get_if<StoreError>(&done)) *error = e->message;
    return std::holds_alternative<QStringList>(done);
  }

  // Where a station upgrades nothing (a shop's PostgreSQL record), the
  // administrator's set-up first; a SQLite file is upgraded by opening it.
  void administratorUpgrades() {
    if (GetParam() != Location::Engine::PostgreSQL) return;
    QString error;
    ASSERT_TRUE(upgrade(&error)) << error.toStdString();
  }

  // The store as a station opens it, with the shop's key where there is one.
  std::unique_ptr<Store> open() {
    OpenOptions options;
    options.keyFile = keyFile;
    auto opened = OpenStore(location, options);
    if (auto* e = std::get_if<StoreError>(&opened)) {
      ADD_FAILURE() << e->message.toStdString();
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<Store>>(opened));
  }

  // Statements straight to the record, beside the store: what another
  // program version would have left there.
  bool sql(const QStringList& statements, QString* error = nullptr) {
    const QString name = QStringLiteral("pw-test-raw");
    bool ok = true;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(
          location.engine == Location::Engine::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
      if (location.engine == Location::Engine::SQLite) {
        db.setDatabaseName(location.path);
      } else {
        db.setHostName(location.host);
        db.setPort(location.port);
        db.setUserName(location.user);
        db.setDatabaseName(location.database);
      }
      ok = db.open();
      for (const QString& s : statements) {
        if (!ok) break;
        QSqlQuery q(db);
        ok = q.exec(s);
        if (!ok && error) *error = q.lastError().text() + QStringLiteral(" in ") + s;
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
  }

  QTemporaryDir dir;
  Location location;
  QString keyFile;  // PostgreSQL's: the shop key the set-up sealed to
};

}  // namespace pw::record::test
