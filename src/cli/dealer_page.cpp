// A new dealer password through the dealer password window's exchange: one
// attempt, logging in with the dealer password the command line was given.
// There is no read: a read of the main page reports the stored password.
#include "cli/page_ops.h"
#include "pages/dealer/dealer_exchange.h"

namespace pw::cli {

PageOps DealerPageOps() {
  PageOps ops;
  ops.page = Page::Dealer;
  ops.check = [](const FieldMap&) { return QString(); };
  ops.write = [](const ExchangeContext& c, const FieldMap& values) {
    dealer::DealerHooks hooks;
    hooks.values = [&] {
      return dealer::DealerValues{c.dealerPassword, values.value(QStringLiteral("password"))};
    };
    return dealer::ChangeDealerPassword(c.link, c.messages, c.port, hooks);
  };
  return ops;
}

}  // namespace pw::cli
