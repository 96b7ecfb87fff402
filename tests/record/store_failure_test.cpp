// The record when what is under it fails: a PostgreSQL server that stops
// answering or drops the connection, one that is not there, a damaged file, a
// full disk. Each call ends with a StoreError in time, and Qt prints nothing.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>
#include <csignal>

#include "record/qt_messages.h"
#include "record/record_fixture.h"
#include "record/some_entry.h"

namespace pw::record::test {
namespace {


Claim SomeClaim(const QString& account) {
  return {account, QStringLiteral("柜台1"), QStringLiteral("/dev/ttyUSB0"), {}, QDateTime::currentDateTimeUtc(),
          QStringLiteral("token-") + account};
}

class PostgresFailure : public testing::Test {
 protected:
  void SetUp() override {
    QString error;
    server = PgServer::Instance(&error);
    ASSERT_NE(server, nullptr) << error.toStdString();
    url = server->createDatabase(&error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    location = std::get<Location>(ParseLocation(url));
  }
  void TearDown() override {
    if (server) server->thaw();
  }
  std::unique_ptr<Store> open(int seconds) {
    OpenOptions options;
    options.timeoutSeconds = seconds;
    auto opened = OpenStore(location, options);
    if (auto* e = std::get_if<StoreError>(&opened)) {
      ADD_FAILURE() << e->message.toStdString();
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<Store>>(opened));
  }

  PgServer* server = nullptr;
  QString url;
  Location location;
};

// A stopped server never answers, and the kernel keeps the connection open:
// only the client's own limit ends the call.
TEST_F(PostgresFailure, AFrozenServerEndsTheCallWithinTheLimitAndLaterCallsFailAtOnce) {
  auto store = open(1);
  ASSERT_TRUE(store);
  Entry before = SomeEntry(QStringLiteral("1001"));
  ASSERT_FALSE(store->append(before));

  QtMessages messages;
  QString error;
  ASSERT_TRUE(server->freeze(&error)) << error.toStdString();
  Entry e = SomeEntry(QStringLiteral("1002"));
  const Done appended = store->append(e);
  ASSERT_TRUE(appended);
  EXPECT_EQ(appended->kind, StoreError::Kind::Failed);
  EXPECT_TRUE(appended->message.contains(QStringLiteral("1 秒内没有应答"))) << appended->message.toStdString();

  // The connection is given up: what follows fails with the same reason.
  auto claimed = store->claim(SomeClaim(QStringLiteral("1002")), ClaimMode::Free);
  ASSERT_TRUE(std::holds_alternative<StoreError>(claimed));
  EXPECT_EQ(std::get<StoreError>(claimed).message, appended->message);
  store.reset();

  // Connecting to it ends too.
  OpenOptions options;
  options.timeoutSeconds = 1;
  auto reopened = OpenStore(location, options);
  ASSERT_TRUE(std::holds_alternative<StoreError>(reopened));
  EXPECT_EQ(std::get<StoreError>(reopened).kind, StoreError::Kind::CannotOpen);

  server->thaw();
  EXPECT_TRUE(messages.taken().isEmpty()) << messages.text();
  // What was appended before stays; the append that ran out of time may
  // have been carried out when the server woke, as its message said.
  EXPECT_TRUE(appended->message.contains(QStringLiteral("无法确定"))) << appended->message.toStdString();
  auto after = open(5);
  ASSERT_TRUE(after);
  auto found = after->find({});
  ASSERT_TRUE(std::holds_alternative<QList<Entry>>(found));
  const QList<Entry> kept = std::get<QList<Entry>>(found);
  ASSERT_GE(kept.size(), 1);
  ASSERT_LE(kept.size(), 2);
  EXPECT_EQ(kept.last().id, before.id);
}

TEST_F(PostgresFailure, AConnectionEndedByTheServerFailsEachCallQuietly) {
  auto store = open(5);
  ASSERT_TRUE(store);
  QtMessages messages;
  QString error;
  ASSERT_TRUE(server->dropConnections(location.database, &error)) << error.toStdString();
  Entry e = SomeEntry(QStringLiteral("1001"));
  const Done appended = store->append(e);
  ASSERT_TRUE(appended);
  EXPECT_EQ(appended->kind, StoreError::Kind::Failed);
  EXPECT_TRUE(std::holds_alternative<StoreError>(store->find({})));
  EXPECT_TRUE(std::holds_alternative<StoreError>(store->claim(SomeClaim(QStringLiteral("1001")), ClaimMode::Free)));
  EXPECT_TRUE(std::holds_alternative<StoreError>(store->claims({})));
  store.reset();
  EXPECT_TRUE(messages.taken().isEmpty()) << messages.text();
}

TEST_F(PostgresFailure, NoServerAtTheAddressCannotBeOpenedAndSaysWhy) {
  QTemporaryDir empty;
  Location nowhere = location;
  nowhere.host = empty.path();
  QtMessages messages;
  auto opened = OpenStore(nowhere);
  ASSERT_TRUE(std::holds_alternative<StoreError>(opened));
  EXPECT_EQ(std::get<StoreError>(opened).kind, StoreError::Kind::CannotOpen);
  EXPECT_TRUE(std::get<StoreError>(opened).message.contains(nowhere.describe()));
  EXPECT_TRUE(messages.taken().isEmpty()) << messages.text();
}

TEST(SqliteFailureTest, AFileThatIsNoRecordIsRefusedQuietly) {
  QTemporaryDir dir;
  const struct {
    const char* what;
    QByteArray content;
  } cases[] = {{"random bytes", QByteArray(4096, 'x')},
               {"a cut SQLite header", QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\xff')}};
  for (const auto& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.what));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.content);
    f.close();
    QtMessages messages;
    auto opened = OpenStore(SqliteLocation(path));
    ASSERT_TRUE(std::holds_alternative<StoreError>(opened)) << c.what;
    EXPECT_FALSE(std::get<StoreError>(opened).message.isEmpty()) << c.what;
    EXPECT_TRUE(messages.taken().isEmpty()) << c.what << ": " << messages.text();
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), c.content) << c.what << ": left as it was";
  }
}

// Files may not grow past a limit, as on a full disk: the append that does
// not fit fails, those before it stay, and appends work again once there is room.
TEST(SqliteFailureTest, AFullDiskFailsTheAppendAndKeepsWhatWasWritten) {
  QTemporaryDir dir;
  const Location where = SqliteLocation(dir.filePath(QStringLiteral("history.sqlite")));
  auto opened = OpenStore(where);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Store>>(opened));
  auto store = std::move(std::get<std::unique_ptr<Store>>(opened));
  Entry first = SomeEntry(QStringLiteral("1001"));
  ASSERT_FALSE(store->append(first));

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = saved;
  tight.rlim_cur = 256 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  Done failed;
  {
    QtMessages messages;
    for (int i = 0; i < 200 && !failed; ++i) {
      Entry e = SomeEntry(QString::number(2000 + i), 8000);
      failed = store->append(e);
    }
    EXPECT_TRUE(messages.taken().isEmpty()) << messages.text();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  ASSERT_TRUE(failed) << "the limit was never reached: " << QFileInfo(where.path + QStringLiteral("-wal")).size()
                      << " " << QFileInfo(where.path).size();
  EXPECT_EQ(failed->kind, StoreError::Kind::Failed);

  Entry later = SomeEntry(QStringLiteral("3000"));
  EXPECT_FALSE(store->append(later));
  Query first1001;
  first1001.id = first.id;
  auto found = store->find(first1001);
  ASSERT_TRUE(std::holds_alternative<QList<Entry>>(found));
  EXPECT_EQ(std::get<QList<Entry>>(found).size(), 1);
}

}  // namespace
}  // namespace pw::record::test
