/*
 * Asks where to save a file, in Qt's own dialog with Chinese captions, dates and sizes. Both
 * public questions go through Ask() and differ only in the file types offered. The path chosen
 * comes back, or an empty string when the dialog is cancelled, which callers must take as no file.
 */
#include "windows/csv_save_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

#include "record/export.h"

namespace pw {
namespace {

// QFileSystemModel's columns: name, size, type, date modified.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

// Changes only the displayed text of the size and date columns; other columns and roles pass
// through untouched.
class ChineseDatesAndSizes : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || (index.column() != kSizeColumn && index.column() != kDateColumn))
      return QIdentityProxyModel::data(index, role);
    // The file model accepts only its own indexes, so the proxy's index is mapped back before
    // asking it for dates or sizes.
    const QModelIndex source = mapToSource(index);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (index.column() == kDateColumn) return chinese.toString(files->lastModified(source), QLocale::ShortFormat);
    // A folder's size cell stays blank.
    if (files->isDir(source)) return QString();
    // "4.88 kB", in the units Explorer counts in.
    return chinese.formattedDataSize(files->size(source), 2, QLocale::DataSizeTraditionalFormat);
  }
};

}  // namespace

void ShowDatesAndSizesInChinese(QFileDialog& dialog) {
  // Without a tree view there is no list of Qt's own to translate, as with a native dialog; a
  // proxy already set is left in place.
  if (dialog.proxyModel() || !dialog.findChild<QTreeView*>()) return;
  // The dialog is the proxy's parent and deletes it.
  dialog.setProxyModel(new ChineseDatesAndSizes(&dialog));
}

namespace {

// These texts are also compared whole to tell which type is chosen, so offer the constants
// themselves, not retyped copies.
const QString kCsvFilter = QStringLiteral("CSV 文件 (*.csv)");
const QString kXlsxFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");

QString Ask(QWidget* parent, const QString& title, const QString& folder, const QString& fileName,
            const QStringList& filters) {
  QFileDialog dialog(parent, title);
  // Set before the dates and sizes are handled below, which need the widgets of Qt's own dialog.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  // The suffix alone is not enough: "list.XLSX" counts as a workbook only where that type is
  // offered, and is otherwise treated as CSV.
  const bool workbook = fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) && filters.contains(kXlsxFilter);
  dialog.selectNameFilter(workbook ? kXlsxFilter : filters.first());
  // Added only to a name typed without a suffix: "list" becomes "list.csv" or "list.xlsx".
  dialog.setDefaultSuffix(workbook ? QStringLiteral("xlsx") : QStringLiteral("csv"));
  // The type chosen is the file's: its suffix follows.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    const bool xlsx = filter == kXlsxFilter;
    dialog.setDefaultSuffix(xlsx ? QStringLiteral("xlsx") : QStringLiteral("csv"));
  });
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("保存在:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型:"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
  dialog.setLocale(QLocale(QLocale::Chinese, QLocale::China));
  ShowDatesAndSizesInChinese(dialog);
  dialog.setDirectory(folder);
  dialog.selectFile(fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

}  // namespace

QString AskForCsvFile(QWidget* parent, const QString& title, const QString& folder, const QString& fileName) {
  return Ask(parent, title, folder, fileName, {kCsvFilter});
}

QString AskForListFile(QWidget* parent, const QString& title, const QString& folder, const QString& fileName) {
  // Splitting at the separator ListFileFilter() joins with gives back the exact filter texts Ask()
  // compares.
  return Ask(parent, title, folder, fileName, ListFileFilter().split(QStringLiteral(";;")));
}

// The workbook type is offered only when the record's export can write one; otherwise the list
// holds CSV alone.
QString ListFileFilter() {
  return record::WorkbooksWritten() ? kXlsxFilter + QStringLiteral(";;") + kCsvFilter : kCsvFilter;
}

// A build that reads no workbooks says so, in words, when one is chosen.
QString PlanFileFilter() { return QStringLiteral("计划文件 (*.csv *.xlsx);;所有文件 (*)"); }

}  // namespace pw
