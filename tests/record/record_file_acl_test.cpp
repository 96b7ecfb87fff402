// The SQLite record's files on Windows: their own ACL, nobody's but this
// user's (and the system's and administrators'), whatever the folder lends.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "record/record.h"
#include "record/record_file.h"
#include "record/some_entry.h"
#include "support/open_to_everyone.h"

namespace pw::record::test {
namespace {

std::unique_ptr<Store> Opened(const QString& path, bool readOnly = false) {
  OpenOptions options;
  options.readOnly = readOnly;
  auto opened = OpenStore(SqliteLocation(path), options);
  if (auto* e = std::get_if<StoreError>(&opened)) {
    ADD_FAILURE() << e->message.toStdString();
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<Store>>(opened));
}

class RecordFileAcl : public testing::Test {
 protected:
  QString path() const { return dir.filePath(QStringLiteral("history.sqlite")); }
  const QStringList files() const {
    return {path(), WriteAheadLogPath(path()), SharedMemoryPath(path())};
  }
  QTemporaryDir dir;
};

TEST_F(RecordFileAcl, ANewRecordAndItsLogAreTheirOwnersAlone) {
  auto store = Opened(path());
  ASSERT_TRUE(store);
  Entry e = SomeEntry(QStringLiteral("1001"));
  ASSERT_FALSE(store->append(e));
  for (const QString& file : files()) {
    if (!QFile::exists(file)) continue;
    EXPECT_FALSE(OpenToOthers(file)) << file.toStdString();
  }
}

// A folder made for the record lends only what the record's files may have:
// SQLite makes the log and its index there with what the folder lends.
TEST_F(RecordFileAcl, AFolderMadeForTheRecordIsItsOwnersAlone) {
  const QString folder = dir.filePath(QStringLiteral("made/for/it"));
  ASSERT_TRUE(pw::test::OpenToEveryone(dir.path()));
  auto store = Opened(folder + QStringLiteral("/history.sqlite"));
  ASSERT_TRUE(store);
  Entry e = SomeEntry(QStringLiteral("1001"));
  ASSERT_FALSE(store->append(e));
  for (const QString& made : {dir.filePath(QStringLiteral("made")), folder}) EXPECT_FALSE(OpenToOthers(made));
  EXPECT_FALSE(OpenToOthers(WriteAheadLogPath(folder + QStringLiteral("/history.sqlite"))));
}

// Found open to everyone, the record is closed to them when it is opened to
// be written, and left as it is when only looked at.
TEST_F(RecordFileAcl, AnExistingRecordOpenToOthersIsClosedWhenWritten) {
  ASSERT_TRUE(Opened(path()));
  ASSERT_TRUE(pw::test::OpenToEveryone(path()));
  ASSERT_TRUE(OpenToOthers(path())) << "the test's own change is seen";

  ASSERT_TRUE(Opened(path(), true));
  EXPECT_TRUE(OpenToOthers(path())) << "only looked at: nothing changed";

  auto store = Opened(path());
  ASSERT_TRUE(store);
  EXPECT_FALSE(OpenToOthers(path()));
  EXPECT_TRUE(CloseToOthersCommand({path()}).contains(QDir::toNativeSeparators(path())));
}

}  // namespace
}  // namespace pw::record::test
