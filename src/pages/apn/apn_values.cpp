/*
 * Fits the APN functions into the generic page: values given by key become ApnValues, and a
 * decoded ApnDisplay goes back out under the same keys.
 */
#include "pages/apn/apn_values.h"

#include "pages/apn/apn_description.h"
#include "pages/apn/apn_exchange.h"
#include "pages/apn/apn_input.h"
#include "pages/common/hooked_exchanges.h"

namespace pw::apn {

PageExchanges Exchanges() {
  const QString& name = fields::Name().key;
  const QString& password = fields::Password().key;
  HookedPage<ApnHooks, ApnValues, ApnDisplay> page;
  // [=] copies both key strings, so the closure holds its own.
  page.values = [=](const PageValues& given, const QString& dealerPassword) {
    return ApnValues{dealerPassword, given.value(name), given.value(password)};
  };
  page.valueRules = ValueRulesRefusal;
  page.writeRefusal = WriteRefusal;
  page.write = WriteApn;
  page.read = ReadApn;
  page.found = [=](const ApnDisplay& shown) { return PageFound{{{name, shown.name}, {password, shown.password}}, {}}; };
  return page.exchanges();
}

}  // namespace pw::apn
