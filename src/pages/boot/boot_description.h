#pragma once
// The boot page described: its name, caption, fields and what it can do.

#include "pages/boot/boot_exchange.h"
#include "pages/common/hooked_exchanges.h"
#include "pages/common/page_description.h"

namespace pw::boot {

const PageDescription& Description();
// The page's exchanges on the window's values, and seen as maps.
using Hooked = HookedPage<BootHooks, BootValues, BootDisplay>;
const Hooked& Exchanges();

namespace fields {
const FieldDescription& Message1();
const FieldDescription& Message2();
}  // namespace fields

}  // namespace pw::boot
