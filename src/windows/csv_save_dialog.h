#pragma once
// Where to save a CSV file, asked in Qt's own dialog labelled in Chinese, so
// that it speaks Chinese on any desktop.

#include <QString>

class QFileDialog;
class QWidget;

namespace pw {

// `folder` and `fileName` are offered; empty if the dealer cancels.
QString AskForCsvFile(QWidget* parent, const QString& title, const QString& folder, const QString& fileName);

// The same for a customer's list, which may also be an Excel workbook: the
// type chosen decides the suffix (清单.xlsx or 清单.csv), as does a name
// typed with one. Where this build writes no workbooks, CSV only.
QString AskForListFile(QWidget* parent, const QString& title, const QString& folder, const QString& fileName);

// The file types of the choosers: the list's, and a plan's (CSV or workbook).
QString ListFileFilter();
QString PlanFileFilter();

// Qt's own file model writes modification dates and sizes in the system's
// locale ("4 Jan 2027", "1 bytes" on an English desktop): the dialog's views
// show them in Chinese instead, whatever the desktop. For a dialog that shows
// no views of its own (a native one) nothing changes; once is enough.
void ShowDatesAndSizesInChinese(QFileDialog& dialog);

}  // namespace pw
