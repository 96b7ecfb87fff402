// A new dealer password through the dealer password window's exchange: one
// attempt, logging in with the dealer password the command line was given.
// There is no read: a read of the main page reports the stored password.
#include "cli/page_ops.h"
#include "pages/dealer/dealer_description.h"
#include "pages/dealer/dealer_exchange.h"
#include "pages/dealer/dealer_input.h"

namespace pw::cli {

namespace {

dealer::DealerValues Values(const FieldMap& values, const QString& dealerPassword) {
  return {dealerPassword, values.value(dealer::fields::NewPassword().key)};
}

}  // namespace

PageOps DealerPageOps() {
  PageOps ops;
  ops.page = Page::Dealer;
  // The window takes no port check of its own: the command line always names one.
  ops.valueRefusal = [](const FieldMap& values) { return dealer::ValueRulesRefusal(Values(values, QString())); };
  ops.writeRefusal = [valueRefusal = ops.valueRefusal](const QString&, const QString& dealerPassword,
                                                       const FieldMap& values) {
    return FirstRefusal({[&] { return valueRefusal(values); },
                         [&] { return dealer::ChangeRefusal(Values(values, dealerPassword)); }});
  };
  ops.write = [](const ExchangeContext& c, const FieldMap& values) {
    dealer::DealerHooks hooks;
    hooks.values = [&] { return Values(values, c.dealerPassword); };
    hooks.events = c.events;
    return dealer::ChangeDealerPassword(c.link, c.messages, c.port, hooks);
  };
  return ops;
}

}  // namespace pw::cli
