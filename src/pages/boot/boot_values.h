#pragma once
// The two boot messages driven from a map of values.

#include "pages/common/page_exchanges.h"

namespace pw::boot {

PageExchanges Exchanges();

}  // namespace pw::boot
