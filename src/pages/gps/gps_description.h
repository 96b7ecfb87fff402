#pragma once
// The gps page described: its name, caption, fields and what it can do.

#include "pages/gps/gps_exchange.h"
#include "pages/common/hooked_exchanges.h"
#include "pages/common/page_description.h"

namespace pw::gps {

const PageDescription& Description();
// The page's exchanges on the window's values, and seen as maps.
using Hooked = HookedPage<GpsHooks, GpsValues, GpsDisplay>;
const Hooked& Exchanges();

namespace fields {
const FieldDescription& Address();
const FieldDescription& Port();
const FieldDescription& DeviceId();
const FieldDescription& TerminalId();
}  // namespace fields

}  // namespace pw::gps
