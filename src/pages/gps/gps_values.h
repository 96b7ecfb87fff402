#pragma once
// The GPS server, device ID and terminal ID driven from a map of values.

#include "pages/common/page_exchanges.h"

namespace pw::gps {

PageExchanges Exchanges();

}  // namespace pw::gps
