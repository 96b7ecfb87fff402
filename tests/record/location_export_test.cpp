// Where the record is, from a URL; the entries as CSV and JSON.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "record/export.h"
#include "record/record.h"

namespace pw::record {
namespace {

TEST(LocationTest, PostgresUrls) {
  struct Case {
    const char* url;
    bool ok;
    const char* user;
    const char* host;
    int port;
    const char* database;
  };
  const Case cases[] = {
      {"postgresql://dealer@db.shop.lan:5433/pocwriter", true, "dealer", "db.shop.lan", 5433, "pocwriter"},
      {"postgres://dealer@10.0.0.5/pocwriter", true, "dealer", "10.0.0.5", 5432, "pocwriter"},
      {"postgresql://dealer@/pocwriter?host=/run/postgresql", true, "dealer", "/run/postgresql", 5432, "pocwriter"},
      {"postgresql://db.shop.lan/pocwriter", false, "", "", 0, ""},          // no user
      {"postgresql://dealer@db.shop.lan/", false, "", "", 0, ""},            // no database
      {"postgresql://dealer@db.shop.lan/a?sslmode=x", false, "", "", 0, ""},  // unknown parameter
      {"mysql://dealer@db/pocwriter", false, "", "", 0, ""},
      {"/home/dealer/history.sqlite", false, "", "", 0, ""},
  };
  for (const Case& c : cases) {
    auto r = ParseLocation(QString::fromUtf8(c.url));
    ASSERT_EQ(std::holds_alternative<Location>(r), c.ok) << c.url;
    if (!c.ok) {
      EXPECT_EQ(std::get<StoreError>(r).kind, StoreError::Kind::BadLocation) << c.url;
      continue;
    }
    const Location& l = std::get<Location>(r);
    EXPECT_EQ(l.engine, Location::Engine::PostgreSQL);
    EXPECT_EQ(l.user, QString::fromUtf8(c.user)) << c.url;
    EXPECT_EQ(l.host, QString::fromUtf8(c.host)) << c.url;
    EXPECT_EQ(l.port, c.port) << c.url;
    EXPECT_EQ(l.database, QString::fromUtf8(c.database)) << c.url;
  }
}

TEST(LocationTest, AUrlWithAPasswordIsRefusedWithoutRepeatingIt) {
  auto r = ParseLocation(QStringLiteral("postgresql://dealer:hunter2@db.shop.lan/pocwriter"));
  ASSERT_TRUE(std::holds_alternative<StoreError>(r));
  const StoreError& e = std::get<StoreError>(r);
  EXPECT_EQ(e.kind, StoreError::Kind::BadLocation);
  EXPECT_FALSE(e.message.contains(QStringLiteral("hunter2")));
  EXPECT_TRUE(e.message.contains(QStringLiteral(".pgpass")));
}

TEST(LocationTest, ARecordNamedByTheUserIsAServerOrAFile) {
  auto file = LocationFromText(QStringLiteral("/srv/shop/history.sqlite"));
  ASSERT_TRUE(std::holds_alternative<Location>(file));
  EXPECT_EQ(std::get<Location>(file).engine, Location::Engine::SQLite);
  EXPECT_EQ(std::get<Location>(file).path, QStringLiteral("/srv/shop/history.sqlite"));
  auto server = LocationFromText(QStringLiteral("postgresql://dealer@db/pocwriter"));
  ASSERT_TRUE(std::holds_alternative<Location>(server));
  EXPECT_EQ(std::get<Location>(server).engine, Location::Engine::PostgreSQL);
  EXPECT_TRUE(std::holds_alternative<StoreError>(LocationFromText(QStringLiteral("mysql://dealer@db/pocwriter"))));
  EXPECT_TRUE(std::holds_alternative<StoreError>(LocationFromText(QStringLiteral("postgres://a:b@db/pocwriter"))));
}

Entry Sample() {
  Entry e;
  e.id = 7;
  e.time = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
  e.port = QStringLiteral("/dev/ttyUSB0");
  e.page = QStringLiteral("main");
  e.kind = Kind::Backup;
  e.outcome = Outcome::Read;
  e.account = QStringLiteral("=1+2");
  e.values = {{QStringLiteral("account"), QStringLiteral("=1+2")}};
  e.message = QStringLiteral("读取成功, \"好\"");
  return e;
}

TEST(ExportTest, CsvQuotesAndDisarmsFormulas) {
  const QString csv = QString::fromUtf8(EntriesCsv({Sample()}).mid(3));
  const QStringList lines = csv.split(QStringLiteral("\r\n"));
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[1].toStdString(),
            QStringLiteral("7,2026-03-01T08:00:00.000Z,,,/dev/ttyUSB0,,,,,main,backup,read,'=1+2,account==1+2,,"
                           "\"读取成功, \"\"好\"\"\"")
                .toStdString());
}

TEST(ExportTest, JsonHoldsPasswordsOnlyWhenTheEntryCarriesThem) {
  Entry e = Sample();
  auto first = QJsonDocument::fromJson(EntriesJson({e})).array().at(0).toObject();
  EXPECT_FALSE(first.contains(QStringLiteral("passwords")));
  e.secrets = {{QStringLiteral("password"), QStringLiteral("pw")}};
  first = QJsonDocument::fromJson(EntriesJson({e})).array().at(0).toObject();
  EXPECT_EQ(first.value(QStringLiteral("passwords")).toObject().value(QStringLiteral("password")).toString(),
            QStringLiteral("pw"));
  EXPECT_EQ(first.value(QStringLiteral("kind")).toString(), QStringLiteral("backup"));
}

}  // namespace
}  // namespace pw::record
