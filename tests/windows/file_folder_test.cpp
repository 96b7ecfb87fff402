// Where the file choosers open: the user's Documents folder (or home, where
// there is none) until a file is chosen, then that file's folder, in this run
// and the next; a remembered folder that is gone no longer counts.
#include "windows/file_folder.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pw {
namespace {

QString Documents() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QDir(documents).exists() ? documents : QDir::homePath();
}

class FileFolderTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QSettings settings{dir.filePath("settings.ini"), QSettings::IniFormat};
  QString plans = dir.filePath("plans");
  void SetUp() override { ASSERT_TRUE(QDir().mkpath(plans)); }
};

TEST_F(FileFolderTest, DocumentsFirstThenTheFolderOfTheLastFileChosenInThisRunAndTheNext) {
  FileFolder folder(&settings);
  EXPECT_EQ(folder.start(), Documents());

  folder.chosen(plans + "/order.csv");
  EXPECT_EQ(QDir(folder.start()), QDir(plans));
  EXPECT_EQ(QDir(FileFolder(&settings).start()), QDir(plans)) << "the next run opens there too";
  EXPECT_EQ(settings.value(kLastFolderSetting).toString(), QDir::toNativeSeparators(plans));
}

TEST_F(FileFolderTest, ARememberedFolderThatIsGoneGivesDocumentsAgain) {
  FileFolder(&settings).chosen(plans + "/order.csv");
  ASSERT_TRUE(QDir(plans).removeRecursively());
  EXPECT_EQ(FileFolder(&settings).start(), Documents());
}

TEST_F(FileFolderTest, WithoutSettingsTheFolderIsRememberedForTheWindowOnly) {
  FileFolder folder;
  folder.chosen(plans + "/order.csv");
  EXPECT_EQ(QDir(folder.start()), QDir(plans));
  EXPECT_EQ(FileFolder().start(), Documents());
}

}  // namespace
}  // namespace pw
