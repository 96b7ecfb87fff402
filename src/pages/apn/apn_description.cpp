/*
 * Builds the APN page's description from function-local statics, each made on its first call and
 * kept until the program ends, so the returned references stay good. The page takes in the fields
 * and the exchanges, and the exchanges take in the field keys: whichever is asked for first builds
 * what it needs.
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

const Hooked& Exchanges() {
  // Each key is taken from its field's description, so the exchanges and the page cannot disagree
  // on it.
  static const Hooked page =
      Hooked::Of(page_name::kApn, &ApnValues::dealerPassword,
                 {{fields::Name().key, &ApnValues::name, &ApnDisplay::name},
                  {fields::Password().key, &ApnValues::password, &ApnDisplay::password}},
                 ValueRulesRefusal, WriteRefusal, WriteApn, ReadApn);
  return page;
}

const PageDescription& Description() {
  static const PageDescription page = [] {
    PageDescription p{page_name::kApn, QStringLiteral("APN设置"), {}, {layout::kFields.begin(), layout::kFields.end()}};
    p.fields = {fields::Name(), fields::Password()};
    p.exchanges = Exchanges().exchanges();
    return p;
  }();
  return page;
}

}  // namespace pw::apn
