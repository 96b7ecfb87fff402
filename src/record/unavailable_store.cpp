// A build whose Qt has no Qt SQL (the Windows cross-build) keeps no record;
// the exchanges run all the same.
#include "record/record.h"
#include "record/record_setup.h"

namespace pw::record {

bool RecordAvailable() { return false; }

Result<std::unique_ptr<Store>> OpenStore(const Location&, const OpenOptions&) {
  return StoreError{StoreError::Kind::Unavailable,
                    QStringLiteral("这个版本的 pocwriter 不保存编程记录（没有 Qt SQL 模块）；读写照常进行")};
}

Result<QStringList> SetUpRecord(const Location&, const SetupOptions&) {
  return StoreError{StoreError::Kind::Unavailable,
                    QStringLiteral("这个版本的 pocwriter 不保存编程记录（没有 Qt SQL 模块），不能设置它")};
}

QString RightsSql() { return QString(); }

}  // namespace pw::record
