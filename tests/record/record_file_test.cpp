// The SQLite record's files on disk: their owner's alone, never through a
// link or in another user's file; a log that stays small; a record that is
// only looked at, in a folder nobody may write.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "record/record.h"
#include "record/some_entry.h"

namespace pw::record::test {
namespace {

mode_t ModeOf(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

bool SetMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }


Claim SomeClaim(const QString& account) {
  return {account, QStringLiteral("柜台1"), QStringLiteral("/dev/ttyUSB0"), {}, QDateTime::currentDateTimeUtc(),
          QUuid::createUuid().toString(QUuid::WithoutBraces), ClaimState::Pending, 77};
}

std::unique_ptr<Store> Opened(const QString& path, const OpenOptions& options = {}) {
  auto opened = OpenStore(SqliteLocation(path), options);
  if (auto* e = std::get_if<StoreError>(&opened)) {
    ADD_FAILURE() << e->message.toStdString();
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<Store>>(opened));
}

std::optional<StoreError> Refusal(const QString& path, const OpenOptions& options = {}) {
  auto opened = OpenStore(SqliteLocation(path), options);
  if (auto* e = std::get_if<StoreError>(&opened)) return *e;
  return std::nullopt;
}

QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RecordFile : public testing::Test {
 protected:
  QString path(const QString& name = QStringLiteral("history.sqlite")) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

// Found readable by others (even empty, before it is a record at all), the
// file and the log beside it are closed to them; a record only looked at
// is left as it is.
TEST_F(RecordFile, AnExistingRecordReadableByOthersIsClosedToThem) {
  {
    QFile empty(path());
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(SetMode(path(), 0644));
  auto store = Opened(path());
  ASSERT_TRUE(store);
  EXPECT_EQ(ModeOf(path()), 0600u);

  Entry e = SomeEntry(QStringLiteral("1001"));
  ASSERT_FALSE(store->append(e));
  for (const QString& file : {path(), path() + QStringLiteral("-wal"), path() + QStringLiteral("-shm")}) {
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    ASSERT_TRUE(SetMode(file, 0664));
  }
  OpenOptions looking;
  looking.readOnly = true;
  ASSERT_TRUE(Opened(path(), looking));
  EXPECT_EQ(ModeOf(path()), 0664u) << "only looked at: nothing changed";

  auto second = Opened(path());
  ASSERT_TRUE(second);
  for (const QString& file : {path(), path() + QStringLiteral("-wal"), path() + QStringLiteral("-shm")})
    EXPECT_EQ(ModeOf(file), 0600u) << file.toStdString();
}

TEST_F(RecordFile, ALinkOrAnotherUsersFileIsRefused) {
  const QString target = path(QStringLiteral("elsewhere.sqlite"));
  ASSERT_TRUE(Opened(target));
  const QByteArray before = Contents(target);

  ASSERT_TRUE(QFile::link(target, path(QStringLiteral("link.sqlite"))));
  ASSERT_TRUE(QFile::link(target, path(QStringLiteral("dangling-target-wal.sqlite-wal"))));
  ASSERT_TRUE(QFile::copy(target, path(QStringLiteral("dangling-target-wal.sqlite"))));
  ASSERT_TRUE(QFile::link(path(QStringLiteral("not-there.sqlite")), path(QStringLiteral("dangling.sqlite"))));
  for (const char* name : {"link.sqlite", "dangling-target-wal.sqlite", "dangling.sqlite"}) {
    for (bool readOnly : {false, true}) {
      OpenOptions options;
      options.readOnly = readOnly;
      const auto refused = Refusal(path(QString::fromLatin1(name)), options);
      ASSERT_TRUE(refused) << name;
      EXPECT_EQ(refused->kind, StoreError::Kind::CannotOpen) << name;
      EXPECT_TRUE(refused->message.contains(QStringLiteral("符号链接"))) << refused->message.toStdString();
    }
  }
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("not-there.sqlite")))) << "nothing made through a link";
  EXPECT_EQ(Contents(target), before);

  // Another user's record: only root can make one to test with.
  if (::geteuid() != 0) return;
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const QString foreign = path(QStringLiteral("foreign.sqlite"));
  ASSERT_TRUE(QFile::copy(target, foreign));
  ASSERT_TRUE(SetMode(foreign, 0644));
  ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), nobody->pw_uid, nobody->pw_gid), 0);
  const auto refused = Refusal(foreign);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->kind, StoreError::Kind::CannotOpen);
  EXPECT_TRUE(refused->message.contains(QStringLiteral("另一个用户"))) << refused->message.toStdString();
  EXPECT_EQ(ModeOf(foreign), 0644u) << "another's file is not touched";
}

// Batches append from a connection per port; each keeps the log emptied
// into the record as it goes, and the log's file is cut back.
TEST_F(RecordFile, TheLogStaysSmallThroughManyAppendsFromTwoConnections) {
  auto first = Opened(path());
  auto second = Opened(path());
  ASSERT_TRUE(first && second);
  constexpr int kRows = 5000;
  for (int i = 0; i < kRows; ++i) {
    Entry e = SomeEntry(QString::number(100000 + i));
    ASSERT_FALSE((i % 2 ? first : second)->append(e)) << i;
    // A look at the record between writes, as the history window does.
    if (i % 1000 == 0) {
      Query latest;
      latest.limit = 5;
      ASSERT_TRUE(std::holds_alternative<QList<Entry>>(first->find(latest)));
    }
  }
  const qint64 log = QFileInfo(path() + QStringLiteral("-wal")).size();
  EXPECT_LE(log, 8 * 1024 * 1024) << "the -wal file has " << log << " bytes";
  Query all;
  auto found = second->find(all);
  ASSERT_TRUE(std::holds_alternative<QList<Entry>>(found));
  EXPECT_EQ(std::get<QList<Entry>>(found).size(), kRows);
}

// Looked at only: the record and its folder made read-only, as on a backup
// or another's share. It is read as it stands, in whatever journal mode and
// version it has; nothing is written, and writes are refused.
TEST_F(RecordFile, ARecordInAFolderNobodyMayWriteIsReadAsItStands) {
  const QString folder = dir.filePath(QStringLiteral("ro"));
  const QString record = folder + QStringLiteral("/history.sqlite");
  {
    auto store = Opened(record);
    ASSERT_TRUE(store);
    for (const char* account : {"1001", "1002"}) {
      Entry e = SomeEntry(QString::fromLatin1(account));
      ASSERT_FALSE(store->append(e));
    }
    ASSERT_TRUE(std::get<ClaimAnswer>(store->claim(SomeClaim(QStringLiteral("1002")), ClaimMode::Free)).granted);
  }
  ASSERT_FALSE(QFileInfo::exists(record + QStringLiteral("-wal"))) << "emptied when the last connection closed";
  const QByteArray before = Contents(record);
  ASSERT_TRUE(SetMode(record, 0400));
  ASSERT_TRUE(SetMode(folder, 0555));

  OpenOptions looking;
  looking.readOnly = true;
  auto store = Opened(record, looking);
  ASSERT_TRUE(store);
  auto found = store->find({});
  ASSERT_TRUE(std::holds_alternative<QList<Entry>>(found)) << std::get<StoreError>(found).message.toStdString();
  EXPECT_EQ(std::get<QList<Entry>>(found).size(), 2);
  auto claims = store->claims({});
  ASSERT_TRUE(std::holds_alternative<QList<Claim>>(claims)) << std::get<StoreError>(claims).message.toStdString();
  ASSERT_EQ(std::get<QList<Claim>>(claims).size(), 1);
  EXPECT_EQ(std::get<QList<Claim>>(claims)[0].pid, 77);
  Entry refused = SomeEntry(QStringLiteral("1003"));
  const Done written = store->append(refused);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->kind, StoreError::Kind::Failed);
  store.reset();

  EXPECT_EQ(Contents(record), before);
  SetMode(folder, 0755);
  if (::geteuid() != 0) {
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("history.sqlite")});
    return;
  }
  // Root may write anywhere (SQLite then keeps its shared index beside the
  // record), so the folder's refusal is tried as a user it applies to: this
  // same case, run again as nobody.
  if (!qEnvironmentVariableIsEmpty("POCWRITER_TEST_AS_NOBODY")) return;
  QProcess again;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("POCWRITER_TEST_AS_NOBODY"), QStringLiteral("1"));
  env.insert(QStringLiteral("HOME"), QDir::tempPath());
  again.setProcessEnvironment(env);
  again.setWorkingDirectory(QDir::tempPath());
  again.setProcessChannelMode(QProcess::MergedChannels);
  again.start(QStringLiteral("runuser"),
              {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
               QCoreApplication::applicationFilePath(),
               QStringLiteral("--gtest_filter=RecordFile.ARecordInAFolderNobodyMayWriteIsReadAsItStands")});
  ASSERT_TRUE(again.waitForFinished(120000));
  const QString output = QString::fromLocal8Bit(again.readAll());
  EXPECT_EQ(again.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST_F(RecordFile, ARecordThatIsNotThereIsNotMadeWhenOnlyLookedAt) {
  OpenOptions looking;
  looking.readOnly = true;
  const auto refused = Refusal(path(QStringLiteral("sub/history.sqlite")), looking);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->kind, StoreError::Kind::CannotOpen);
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("sub"))));
}

// The record's folder is its owner's as the file is: made so, and
// pocwriter's own folder in the user's data folder closed when found open;
// a folder the user chose for the file is left as the user keeps it.
TEST_F(RecordFile, TheRecordsFolderIsItsOwnersAlone) {
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
  const QString own = QFileInfo(DefaultRecordPath()).absolutePath();
  ASSERT_TRUE(own.startsWith(path(QStringLiteral("data")))) << own.toStdString();
  ASSERT_TRUE(QDir().mkpath(own));
  ASSERT_TRUE(SetMode(own, 0755));
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("shared"))));
  ASSERT_TRUE(SetMode(path(QStringLiteral("shared")), 0755));

  struct Case {
    QString file;
    mode_t folder;
  };
  const QList<Case> cases{{DefaultRecordPath(), 0700},
                          {path(QStringLiteral("made/history.sqlite")), 0700},
                          {path(QStringLiteral("shared/history.sqlite")), 0755}};
  for (const Case& c : cases) {
    auto store = Opened(c.file);
    ASSERT_TRUE(store) << c.file.toStdString();
    EXPECT_EQ(ModeOf(QFileInfo(c.file).absolutePath()), c.folder) << c.file.toStdString();
    EXPECT_EQ(ModeOf(c.file), 0600u) << c.file.toStdString();
  }
  // Only looked at, it is left as it is.
  ASSERT_TRUE(SetMode(own, 0755));
  OpenOptions looking;
  looking.readOnly = true;
  EXPECT_TRUE(Opened(DefaultRecordPath(), looking));
  EXPECT_EQ(ModeOf(own), 0755u);
  if (dataHome.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", dataHome);
}

}  // namespace
}  // namespace pw::record::test
