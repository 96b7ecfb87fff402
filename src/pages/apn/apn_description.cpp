/*
 * Builds the APN page's description once and hands out references to it. The field descriptions
 * are function-local statics too, built on first call and valid until the program ends.
 * Description() takes its keys from them, so the login check and the shown values use the same two
 * keys.
 */
#include "pages/apn/apn_description.h"

#include "pages/apn/apn_exchange.h"
#include "pages/apn/apn_input.h"
#include "pages/apn/apn_layout.h"
#include "pages/common/hooked_exchanges.h"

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
    const QString& name = fields::Name().key;
    const QString& password = fields::Password().key;
    PageDescription p{page_name::kApn, QStringLiteral("APN设置"), {}, {layout::kFields.begin(), layout::kFields.end()}};
    p.fields = {fields::Name(), fields::Password()};
    // Each member pointer ties a key to the ApnDisplay member that ShowApnReply fills, so a new
    // field needs an entry here as well as in p.fields.
    p.exchanges = HookedExchanges<ApnHooks, ApnValues, ApnDisplay>(
        LoginThen<ApnValues>(name, password), ValueRulesRefusal, WriteRefusal, WriteApn, ReadApn,
        ShownAs<ApnDisplay>({{name, &ApnDisplay::name}, {password, &ApnDisplay::password}}));
    return p;
  }();
  return page;
}

}  // namespace pw::apn
