#pragma once
// The company name file: image/1.txt in the program's folder, one line of
// cp936 bytes ended by CR LF. Nothing reads it back.

#include <QString>

namespace pw::company {

inline const QString kNeedsName = QStringLiteral("不能为空!");

QString CompanyFilePath(const QString& programDir);

// Creates or replaces the file with `name`. Returns "" on success, otherwise
// the message for the user; then nothing was written and no folder was made.
QString SaveCompanyName(const QString& programDir, const QString& name);

}  // namespace pw::company
