#include "pages/apn/apn_description.h"

#include "pages/apn/apn_layout.h"
#include "pages/apn/apn_values.h"

namespace pw::apn {
namespace fields {

const FieldDescription& Name() {
  static const FieldDescription f{QStringLiteral("name"), QStringLiteral("APN名称"), QStringLiteral("apn-name"),
                                  layout::kName};
  return f;
}

const FieldDescription& Password() {
  static const FieldDescription f{QStringLiteral("password"), QStringLiteral("APN密码"), QStringLiteral("apn-password"),
                                  layout::kPassword, QStringLiteral("POCWRITER_APN_PASSWORD")};
  return f;
}

}  // namespace fields

const PageDescription& Description() {
  static const PageDescription page = [] {
    PageDescription p{page_name::kApn, QStringLiteral("APN设置"), {}, {layout::kFields.begin(), layout::kFields.end()}};
    p.fields = {fields::Name(), fields::Password()};
    p.exchanges = Exchanges();
    return p;
  }();
  return page;
}

}  // namespace pw::apn
