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
      {"postgresql://dealer@db.shop.lan/a?sslmode=x", false, "", "", 0, ""},  // no such mode
      {"postgresql://dealer@db.shop.lan/a?sslrootcert=", false, "", "", 0, ""},
      {"postgresql://dealer@db.shop.lan/a?sslrootcert=/a;b.crt", false, "", "", 0, ""},
      {"postgresql://dealer@db.shop.lan/a?application_name=x", false, "", "", 0, ""},  // not ignored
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

TEST(LocationTest, AStationMayInsistOnAVerifiedEncryptedConnection) {
  auto r = ParseLocation(QStringLiteral(
      "postgresql://dealer@db.shop.lan:5433/pocwriter?sslmode=verify-full&sslrootcert=/etc/pocwriter/shop%20ca.crt"));
  ASSERT_TRUE(std::holds_alternative<Location>(r));
  const Location& l = std::get<Location>(r);
  EXPECT_EQ(l.host, QStringLiteral("db.shop.lan"));
  EXPECT_EQ(l.sslMode, QStringLiteral("verify-full"));
  EXPECT_EQ(l.sslRootCert, QStringLiteral("/etc/pocwriter/shop ca.crt"));
  // What messages show says how the station connects.
  EXPECT_TRUE(l.describe().endsWith(QStringLiteral("?sslmode=verify-full"))) << l.describe().toStdString();
}

TEST(LocationTest, AUrlWithAPasswordIsRefusedWithoutRepeatingIt) {
  auto r = ParseLocation(QStringLiteral("postgresql://dealer:hunter2@db.shop.lan/pocwriter"));
  ASSERT_TRUE(std::holds_alternative<StoreError>(r));
  const StoreError& e = std::get<StoreError>(r);
  EXPECT_EQ(e.kind, StoreError::Kind::BadLocation);
  EXPECT_FALSE(e.message.contains(QStringLiteral("hunter2")));
  EXPECT_TRUE(e.message.contains(QStringLiteral(".pgpass")));
}

// Only the two PostgreSQL schemes (in any case) are URLs; a file whose name
// merely begins like one is a file.
TEST(LocationTest, ARecordNamedByTheUserIsAServerOrAFile) {
  enum Is { File, Server, Refused };
  const struct {
    const char* text;
    Is is;
  } cases[] = {
      {"/srv/shop/history.sqlite", File},
      {"postgresql-shop.sqlite", File},
      {"postgres.db", File},
      {"postgresql:shop.db", File},
      {"Postgres/history.sqlite", File},
      {"postgresql://dealer@db/pocwriter", Server},
      {"postgres://dealer@db/pocwriter", Server},
      {"PostgreSQL://dealer@db/pocwriter", Server},
      {"POSTGRES://dealer@db/pocwriter", Server},
      {"mysql://dealer@db/pocwriter", Refused},
      {"postgres://a:b@db/pocwriter", Refused},
      {"postgresql://db/pocwriter", Refused},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    auto r = LocationFromText(text);
    if (c.is == Refused) {
      ASSERT_TRUE(std::holds_alternative<StoreError>(r)) << c.text;
      EXPECT_EQ(std::get<StoreError>(r).kind, StoreError::Kind::BadLocation) << c.text;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Location>(r)) << c.text;
    const Location& l = std::get<Location>(r);
    EXPECT_EQ(l.engine, c.is == File ? Location::Engine::SQLite : Location::Engine::PostgreSQL) << c.text;
    if (c.is == File) EXPECT_EQ(l.path, text);
    else EXPECT_EQ(l.database, QStringLiteral("pocwriter")) << c.text;
  }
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
