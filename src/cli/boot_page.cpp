// The two boot messages through the boot message window's exchange.
#include "cli/page_ops.h"
#include "pages/boot/boot_description.h"
#include "pages/boot/boot_exchange.h"
#include "pages/boot/boot_input.h"
#include "pages/common/region_read.h"

namespace pw::cli {
namespace {

const QString& kMessage1 = boot::fields::Message1().key;
const QString& kMessage2 = boot::fields::Message2().key;

// With only the first message in the map, the second goes in as an empty string.
boot::BootValues Values(const FieldMap& values, const QString& dealerPassword) {
  return {dealerPassword, values.value(kMessage1), values.value(kMessage2)};
}

}  // namespace

PageOps BootPageOps() {
  PageOps ops;
  ops.page = Page::Boot;
  // Judges the messages alone; the dealer password is left empty because the caller has none to
  // give here.
  ops.valueRefusal = [](const FieldMap& values) { return boot::ValueRulesRefusal(Values(values, QString())); };
  ops.writeRefusal = [valueRefusal = ops.valueRefusal](const QString& port, const QString& dealerPassword,
                                                       const FieldMap& values) {
    // The messages are checked by the same rules as in valueRefusal, listed ahead of the check
    // that also takes the port and dealer password.
    return FirstRefusal({[&] { return valueRefusal(values); },
                         [&] { return boot::WriteRefusal(port, Values(values, dealerPassword)); }});
  };
  ops.keepsMissingFields = true;
  ops.write = [](const ExchangeContext& c, const FieldMap& values) {
    boot::BootHooks hooks;
    // Built again at each call from the caller's map and context, which must both stay alive until
    // the exchange is over.
    hooks.values = [&] { return Values(values, c.dealerPassword); };
    hooks.events = c.events;
    return boot::WriteBootMessages(c.link, c.messages, c.port, hooks);
  };
  ops.readRefusal = [](const QString& port, const QString& dealerPassword) {
    return ReadRefusal(port, dealerPassword);
  };
  ops.read = [](const ExchangeContext& c, Profile& into) {
    boot::BootHooks hooks;
    // A read has no messages to offer, only the dealer password.
    hooks.values = [&] { return Values({}, c.dealerPassword); };
    hooks.events = c.events;
    // Both messages are stored together, replacing any boot page already in the profile; if the
    // exchange never shows a result, the profile stays as it was.
    hooks.show = [&](const boot::BootDisplay& shown) {
      into.pages[Page::Boot] = {{kMessage1, shown.message1}, {kMessage2, shown.message2}};
    };
    return boot::ReadBootMessages(c.link, c.messages, c.port, hooks);
  };
  return ops;
}

}  // namespace pw::cli
