#include "pages/secret_fields.h"

#include "pages/apn/apn_layout.h"
#include "pages/boot/boot_layout.h"
#include "pages/dealer/dealer_layout.h"
#include "pages/gps/gps_layout.h"
#include "pages/main/main_layout.h"

namespace pw {

const QList<MemoryField>& SecretFields() {
  static const QList<MemoryField> secrets = [] {
    QList<MemoryField> out;
    auto take = [&out](const auto& fields) {
      for (const MemoryField& f : fields)
        if (f.secret) out.append(f);
    };
    take(mainpage::layout::kFields);
    take(apn::layout::kFields);
    take(boot::layout::kFields);
    take(gps::layout::kFields);
    take(dealer::layout::kFields);
    return out;
  }();
  return secrets;
}

}  // namespace pw
