// A build without minizip (the Windows build when its recipe has not made
// it): CSV only, and a workbook refused in words that say what to do.
#include "programming/files/sheet.h"

namespace pw::programming {

bool WorkbooksSupported() { return false; }

QStringList WorkbookSheets(const QByteArray&) { return {}; }

std::variant<QList<SheetRow>, QString> ReadWorkbook(const QByteArray&, const QString&) {
  return QStringLiteral("这个版本不能直接读取 Excel 工作簿（.xlsx）：请在 Excel 中另存为“CSV UTF-8（逗号分隔）”后再选择");
}

}  // namespace pw::programming
