/*
 * Answers what a session asks about a page from the description found under the page's name; a
 * page without one gives null or false.
 */
#include "programming/page_ops.h"

#include "pages/common/page_description.h"

namespace pw::programming {
namespace {

const PageDescription* Described(const Page& page) { return PageDescriptionNamed(page.name()); }

}  // namespace

const PageExchanges* OpsFor(Page page) {
  const PageDescription* p = Described(page);
  return p ? &p->exchanges : nullptr;
}

bool KeepsMissingFields(Page page) {
  const PageDescription* p = Described(page);
  return p && p->keepsMissingFields();
}

bool ChangesLogin(Page page) {
  const PageDescription* p = Described(page);
  return p && p->changesLogin;
}

// The page must be one for which OpsFor is not null. The values found replace the page's earlier
// ones whole, while an empty dealerLogin leaves the profile's own in place.
Outcome ReadInto(Page page, const ExchangeContext& c, Profile& into) {
  return OpsFor(page)->read(c, [&](const PageFound& found) {
    into.pages[page] = found.values;
    if (!found.dealerLogin.isEmpty()) into.dealerLogin = found.dealerLogin;
  });
}

}  // namespace pw::programming
