// Run from the installed folder: Qt's own texts come out in Chinese, the
// translations found where qt.conf says. Prints a message box's standard
// buttons, an edit field's context menu and a folder's type in the file
// dialogs; exits 0 when all are Chinese.
#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "app/translations.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  pw::app::InstallChineseTranslations(app);
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  const QString ok = box.button(QMessageBox::Ok)->text();
  const QString cancel = box.button(QMessageBox::Cancel)->text();
  QLineEdit edit;
  QMenu* menu = edit.createStandardContextMenu();
  QStringList entries;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) entries << a->text();
  delete menu;
  const QString folder = QFileIconProvider().type(QFileInfo(QCoreApplication::applicationDirPath()));
  const QString shown = QStringLiteral("%1 %2 | %3 | %4").arg(ok, cancel, entries.join(QLatin1Char(',')), folder);
  std::fputs(shown.toUtf8().constData(), stdout);
  std::fputs("\n", stdout);
  const bool chinese = ok == QStringLiteral("确定") && cancel == QStringLiteral("取消") &&
                       entries.join(QString()).contains(QStringLiteral("复制")) && folder == QStringLiteral("文件夹");
  return chinese ? 0 : 1;
}
