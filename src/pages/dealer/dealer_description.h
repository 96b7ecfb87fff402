#pragma once
// The dealer page described: its name, caption, fields and what it can do.

#include "pages/dealer/dealer_exchange.h"
#include "pages/common/hooked_exchanges.h"
#include "pages/common/page_description.h"

namespace pw::dealer {

const PageDescription& Description();
// The page's exchanges on the window's values, and seen as maps.
using Hooked = HookedPage<DealerHooks, DealerValues>;
const Hooked& Exchanges();

namespace fields {
const FieldDescription& NewPassword();
}  // namespace fields

}  // namespace pw::dealer
