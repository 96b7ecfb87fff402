#pragma once
// The APN name and password driven from a map of values.

#include "pages/common/page_exchanges.h"

namespace pw::apn {

PageExchanges Exchanges();

}  // namespace pw::apn
