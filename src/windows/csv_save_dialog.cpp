/*
 * Asks for the name of a CSV file to save and returns the chosen path, or an empty string when
 * there is none.
 */
#include "windows/csv_save_dialog.h"

#include <QFileDialog>
#include <QLocale>

namespace pw {

QString AskForCsvFile(QWidget* parent, const QString& title, const QString& folder, const QString& fileName) {
  QFileDialog dialog(parent, title);
  // Set before the other properties because the labels below belong to Qt's own dialog; a native
  // one may ignore them.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("CSV 文件 (*.csv)"));
  // Added only to a name without a suffix: "log" becomes "log.csv", while "log.txt" stays.
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("保存在:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型:"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
  dialog.setLocale(QLocale(QLocale::Chinese, QLocale::China));
  dialog.setDirectory(folder);
  dialog.selectFile(fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

}  // namespace pw
