/*
 * Assembles the exchanges that let a map of values take the place of the window's fields. Incoming
 * entries become BootValues, and a read's BootDisplay becomes map entries under the same two keys.
 */
#include "pages/boot/boot_values.h"

#include "pages/boot/boot_description.h"
#include "pages/boot/boot_exchange.h"
#include "pages/boot/boot_input.h"
#include "pages/common/hooked_exchanges.h"

namespace pw::boot {

PageExchanges Exchanges() {
  const QString& message1 = fields::Message1().key;
  const QString& message2 = fields::Message2().key;
  HookedPage<BootHooks, BootValues, BootDisplay> page;
  // The keys are captured by copy, so the closure owns them after this call returns.
  page.values = [=](const PageValues& given, const QString& dealerPassword) {
    return BootValues{dealerPassword, given.value(message1), given.value(message2)};
  };
  page.valueRules = ValueRulesRefusal;
  page.writeRefusal = WriteRefusal;
  page.write = WriteBootMessages;
  page.read = ReadBootMessages;
  page.found = [=](const BootDisplay& shown) {
    return PageFound{{{message1, shown.message1}, {message2, shown.message2}}, {}};
  };
  return page.exchanges();
}

}  // namespace pw::boot
