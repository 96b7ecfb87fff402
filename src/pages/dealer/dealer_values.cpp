#include "pages/dealer/dealer_values.h"

#include "pages/common/hooked_exchanges.h"
#include "pages/dealer/dealer_description.h"
#include "pages/dealer/dealer_exchange.h"
#include "pages/dealer/dealer_input.h"

namespace pw::dealer {

PageExchanges Exchanges() {
  const QString& newPassword = fields::NewPassword().key;
  HookedPage<DealerHooks, DealerValues> page;
  page.values = [=](const PageValues& given, const QString& dealerPassword) {
    return DealerValues{dealerPassword, given.value(newPassword)};
  };
  page.valueRules = ValueRulesRefusal;
  // The window takes no port check of its own: the command line always names one.
  page.writeRefusal = [](const QString&, const DealerValues& v) { return ChangeRefusal(v); };
  page.write = ChangeDealerPassword;
  return page.exchanges();
}

}  // namespace pw::dealer
