// Qt's own texts as a dealer meets them: a file dialog's type, size and date
// columns and its labels, however the dialog was opened, and a message box's
// buttons, on a desktop whose own locale is not Chinese (the tests run in C).
#include "app/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include "app/qt_print.h"
#include "support/wait_until.h"
#include "windows/csv_save_dialog.h"

namespace pw::test {
namespace {

class ChineseToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(dir.path()).mkpath("计划"));
    QFile plan(dir.filePath("plan.csv"));
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    plan.write(QByteArray(5000, 'x'));
    plan.close();
    installed = app::InstallChineseTranslations(*QCoreApplication::instance());
  }
  void TearDown() override {
    delete installed;
    QLocale::setDefault(before);
  }

  // The dialog's rows as its detail view shows them, by name: size, type, date.
  static QMap<QString, QStringList> Rows(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>("treeView");
    QMap<QString, QStringList> rows;
    if (!view) return rows;
    QAbstractItemModel* model = view->model();
    EXPECT_TRUE(WaitUntil([&] { return model->rowCount(view->rootIndex()) == 2; }));
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
      QStringList cells;
      for (int c = 1; c < model->columnCount(view->rootIndex()); ++c)
        cells << model->index(r, c, view->rootIndex()).data().toString();
      rows.insert(model->index(r, 0, view->rootIndex()).data().toString(), cells);
    }
    return rows;
  }

  QString Modified(const QString& name) const {
    return QLocale(QLocale::Chinese, QLocale::China)
        .toString(QFileInfo(dir.filePath(name)).lastModified(), QLocale::ShortFormat);
  }

  const QLocale before;
  QTemporaryDir dir;
  QObject* installed = nullptr;
};

TEST_F(ChineseToolkitTest, AFileDialogSpeaksChineseHoweverItWasOpened) {
#ifdef Q_OS_WIN
  // The test program has no translations beside it; the installed program's
  // translation_probe checks them on Windows.
  GTEST_SKIP();
#endif
  const struct {
    const char* name;
    bool dressed;  // as the program's own save dialogs do; else only shown, as a static chooser
  } cases[] = {{"dressed before it is shown", true}, {"only shown", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFileDialog dialog(nullptr, QStringLiteral("选择计划文件"), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    if (c.dressed) ShowDatesAndSizesInChinese(dialog);
    dialog.show();
    const QMap<QString, QStringList> rows = Rows(dialog);
    EXPECT_EQ(rows.value("计划"), (QStringList{"", "文件夹", Modified("计划")}));
    ASSERT_EQ(rows.value("plan.csv").size(), 3);
    EXPECT_EQ(rows.value("plan.csv")[0], "4.88 kB");
    EXPECT_EQ(rows.value("plan.csv")[2], Modified("plan.csv"));
    EXPECT_FALSE(rows.value("plan.csv")[2].contains("Jan")) << rows.value("plan.csv")[2].toStdString();
    auto* view = dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "名称");
    dialog.hide();
  }
}

TEST_F(ChineseToolkitTest, MessageBoxButtonsAreChineseAndTakenBackWithTheTranslations) {
#ifdef Q_OS_WIN
  // The test program has no translations beside it; the installed program's
  // translation_probe checks them on Windows.
  GTEST_SKIP();
#endif
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Ok)->text(), "确定");
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "取消");
  delete std::exchange(installed, nullptr);
  EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), "Folder");
}

}  // namespace
}  // namespace pw::test
