// A claim reaches the disk through a sync of the record's log: on both
// systems the sync takes a file the program is writing, and a file that is
// not there is a failure with its reason, never a quiet success.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "record/record_file.h"

namespace pw::record::test {
namespace {

TEST(DiskSync, AFileBeingWrittenIsSyncedAndAMissingOneIsAFailureWithItsReason) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString log = dir.filePath(QStringLiteral("history.sqlite-wal"));
  QFile writer(log);
  ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
  ASSERT_EQ(writer.write("frames"), 6);
  ASSERT_TRUE(writer.flush());

  QString why;
  EXPECT_TRUE(SyncToDisk(log, &why)) << why.toStdString();
  EXPECT_TRUE(why.isEmpty());

  EXPECT_FALSE(SyncToDisk(dir.filePath(QStringLiteral("gone.sqlite-wal")), &why));
  EXPECT_FALSE(why.isEmpty());
}

}  // namespace
}  // namespace pw::record::test
