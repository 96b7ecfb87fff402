#pragma once
// The main page described: its name, caption, fields and what it can do.

#include "pages/main/main_exchange.h"
#include "pages/common/hooked_exchanges.h"
#include "pages/common/page_description.h"

namespace pw::mainpage {

const PageDescription& Description();
// The page's exchanges on the window's values, and seen as maps.
using Hooked = HookedPage<MainPageHooks, MainValues, MainDisplay>;
const Hooked& Exchanges();

namespace fields {
const FieldDescription& Ip();
const FieldDescription& Account();
const FieldDescription& Password();
const FieldDescription& Switch();
}  // namespace fields

}  // namespace pw::mainpage
