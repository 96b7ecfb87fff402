// A build without libxlsxwriter (the Windows build when its recipe has not
// made it): lists as CSV only.
#include "record/export.h"

namespace pw::record {

bool WorkbooksWritten() { return false; }

std::optional<QByteArray> XlsxDocument(const QString&, const QStringList&, const QList<QStringList>&,
                                       const QList<int>&, QString* error) {
  if (error) *error = QStringLiteral("这个版本不能生成 Excel 工作簿（.xlsx）：请保存为 CSV 文件");
  return std::nullopt;
}

}  // namespace pw::record
