// Workbooks written with libxlsxwriter, which writes to a file only: into a
// folder of the user's own that goes away with the call, as the list may
// carry passwords.
#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>

#include "record/export.h"

namespace pw::record {

bool WorkbooksWritten() { return true; }

std::optional<QByteArray> XlsxDocument(const QString& sheetName, const QStringList& header,
                                       const QList<QStringList>& rows, const QList<int>& numberColumns,
                                       QString* error) {
  const auto fail = [error](const QString& why) -> std::optional<QByteArray> {
    if (error) *error = QStringLiteral("无法生成 Excel 工作簿：%1").arg(why);
    return std::nullopt;
  };
  QTemporaryDir folder;
  if (!folder.isValid()) return fail(folder.errorString());
  const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("list.xlsx")));
  const QByteArray tmp = QFile::encodeName(folder.path());
  lxw_workbook_options options{};
  options.tmpdir = const_cast<char*>(tmp.constData());
  lxw_workbook* book = workbook_new_opt(path.constData(), &options);
  if (!book) return fail(QStringLiteral("无法创建文件"));
  lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.toUtf8().constData());
  // "@": Excel keeps what is typed into such a cell as text too.
  lxw_format* text = workbook_add_format(book);
  format_set_num_format(text, "@");
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  for (int c = 0; c < header.size(); ++c) {
    worksheet_write_string(sheet, 0, lxw_col_t(c), header[c].toUtf8().constData(), bold);
    int width = int(header[c].toUtf8().size());
    for (const QStringList& r : rows) width = qMax(width, int(r.value(c).toUtf8().size()));
    worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qBound(8, width + 2, 60), numberColumns.contains(c) ? nullptr : text);
  }
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) {
      const QString& cell = rows[r][c];
      bool whole = false;
      const qlonglong n = cell.toLongLong(&whole);
      if (numberColumns.contains(c) && whole)
        worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), double(n), nullptr);
      else if (!cell.isEmpty())
        worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell.toUtf8().constData(), text);
    }
  worksheet_freeze_panes(sheet, 1, 0);
  const lxw_error closed = workbook_close(book);
  if (closed != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(closed)));
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
  return file.readAll();
}

}  // namespace pw::record
