#pragma once
// Where to save a CSV file, asked in Qt's own dialog labelled in Chinese, so
// that it speaks Chinese on any desktop.

#include <QString>

class QWidget;

namespace pw {

// `folder` and `fileName` are offered; empty if the dealer cancels.
QString AskForCsvFile(QWidget* parent, const QString& title, const QString& folder, const QString& fileName);

}  // namespace pw
