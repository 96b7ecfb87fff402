#pragma once
// A new dealer password driven from a map of values: one attempt, logging in
// with the dealer password given. There is no read: a read of the main page
// reports the stored password.

#include "pages/common/page_exchanges.h"

namespace pw::dealer {

PageExchanges Exchanges();

}  // namespace pw::dealer
