// A shop's record over TCP, on a server that lets only SSL connections in:
// the record opens only as its URL insists (encrypted, and from the server
// the shop's certificate names).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "record/pg_server.h"
#include "record/record.h"
#include "record/some_entry.h"

namespace pw::record::test {
namespace {

TEST(PostgresOverSsl, TheRecordOpensOnlyAsItsUrlInsists) {
  QString error;
  PgServer* server = PgServer::Instance(&error);
  ASSERT_NE(server, nullptr) << error.toStdString();
  server->createDatabase(&error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  const QString database = server->lastDatabase();

  // The shop's certificate in a folder whose name libpq must be given quoted.
  QTemporaryDir dir;
  const QString odd = dir.filePath(QStringLiteral("shop's certs\\ca"));
  ASSERT_TRUE(QDir().mkpath(odd));
  const QString copied = QDir(odd).filePath(QStringLiteral("ca.crt"));
  ASSERT_TRUE(QFile::copy(server->caFile(), copied));
  // A path in a URL's query, as a user would write it: percent-encoded where
  // it must be (blanks, quotes, and a Windows path's backslashes).
  const auto inUrl = [](const QString& path) { return QString::fromLatin1(QUrl::toPercentEncoding(path, "/:")); };

  const struct {
    const char* why;
    QString host;
    QString query;
    bool opens;
  } cases[] = {
      {"verified against the shop's certificate", "localhost", "sslmode=verify-full&sslrootcert=" + inUrl(server->caFile()),
       true},
      {"the certificate in a folder with a quote and a backslash", "localhost",
       "sslmode=verify-full&sslrootcert=" + inUrl(copied), true},
      {"encrypted, the server not verified", "localhost", "sslmode=require", true},
      {"a plain connection, which the server lets not in", "localhost", "sslmode=disable", false},
      {"a certificate from another authority", "localhost",
       "sslmode=verify-full&sslrootcert=" + inUrl(server->otherCaFile()), false},
      {"a name the certificate does not carry", "127.0.0.1", "sslmode=verify-full&sslrootcert=" + inUrl(server->caFile()),
       false},
      {"a certificate file that is not there", "localhost",
       "sslmode=verify-full&sslrootcert=" + inUrl(dir.filePath(QStringLiteral("none.crt"))), false},
  };
  for (const auto& c : cases) {
    const QString url = server->tcpUrl(database, c.host, c.query);
    const auto parsed = ParseLocation(url);
    ASSERT_TRUE(std::holds_alternative<Location>(parsed)) << c.why << ": " << url.toStdString();
    OpenOptions options;
    options.timeoutSeconds = 5;
    auto opened = OpenStore(std::get<Location>(parsed), options);
    if (!c.opens) {
      ASSERT_TRUE(std::holds_alternative<StoreError>(opened)) << c.why;
      EXPECT_EQ(std::get<StoreError>(opened).kind, StoreError::Kind::CannotOpen) << c.why;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Store>>(opened))
        << c.why << ": " << std::get<StoreError>(opened).message.toStdString();
    Entry entry = SomeEntry(QStringLiteral("5001"));
    EXPECT_FALSE(std::get<std::unique_ptr<Store>>(opened)->append(entry)) << c.why;
  }
}

}  // namespace
}  // namespace pw::record::test
