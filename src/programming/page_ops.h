#pragma once
// How a session drives each settings page: through the exchanges its
// description carries (pages/common/page_exchanges.h), with the page's values
// taken from a FieldMap instead of controls.

#include "pages/common/page_exchanges.h"
#include "programming/fields.h"
#include "programming/files/profile.h"

namespace pw::programming {

using ExchangeContext = PageExchangeContext;

// Null for a page the command line cannot drive.
const PageExchanges* OpsFor(Page page);

// A write that lacks some of the page's fields reads the page first and keeps
// what the radio holds in them.
bool KeepsMissingFields(Page page);

// Whether a write of the page changes the dealer password the pages log in with.
bool ChangesLogin(Page page);

// Reads the page and adds what the read found to the profile.
Outcome ReadInto(Page page, const ExchangeContext& c, Profile& into);

}  // namespace pw::programming
