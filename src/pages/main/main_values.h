#pragma once
// The main settings driven from a map of values: IP address, account, account
// password and switch, with the login's dealer password standing in for the
// window's Edit1.

#include "pages/common/page_exchanges.h"

namespace pw::mainpage {

PageExchanges Exchanges();

}  // namespace pw::mainpage
