#include "pages/dealer/dealer_description.h"

#include "pages/common/hooked_exchanges.h"
#include "pages/dealer/dealer_exchange.h"
#include "pages/dealer/dealer_input.h"
#include "pages/dealer/dealer_layout.h"

namespace pw::dealer {
namespace fields {

// Named "newPassword" so that nothing a read saves can be taken for it: a
// read reports the password the radio holds as the profile's login.
const FieldDescription& NewPassword() {
  static const FieldDescription f{QStringLiteral("newPassword"), QStringLiteral("经销商新密码"),
                                  QStringLiteral("new-dealer-password"), layout::kPassword,
                                  QStringLiteral("POCWRITER_NEW_DEALER_PASSWORD")};
  return f;
}

}  // namespace fields

const Hooked& Exchanges() {
  // The window takes no port check of its own: the command line always names one.
  static const Hooked page = Hooked::Of(
      page_name::kDealer, &DealerValues::oldPassword, {{fields::NewPassword().key, &DealerValues::newPassword}},
      ValueRulesRefusal, [](const QString&, const DealerValues& v) { return ChangeRefusal(v); }, ChangeDealerPassword);
  return page;
}

const PageDescription& Description() {
  static const PageDescription page = [] {
    PageDescription p{
        page_name::kDealer, QStringLiteral("经销商密码"), {}, {layout::kFields.begin(), layout::kFields.end()}};
    p.fields = {fields::NewPassword()};
    p.exchanges = Exchanges().exchanges();
    // No read of its own: the main page's read reports the stored password.
    p.reads = false;
    p.backedUp = false;
    p.changesLogin = true;
    return p;
  }();
  return page;
}

}  // namespace pw::dealer
