#pragma once
// The apn page described: its name, caption, fields and what it can do.

#include "pages/apn/apn_exchange.h"
#include "pages/common/hooked_exchanges.h"
#include "pages/common/page_description.h"

namespace pw::apn {

const PageDescription& Description();
// The page's exchanges on the window's values, and seen as maps.
using Hooked = HookedPage<ApnHooks, ApnValues, ApnDisplay>;
const Hooked& Exchanges();

namespace fields {
const FieldDescription& Name();
const FieldDescription& Password();
}  // namespace fields

}  // namespace pw::apn
