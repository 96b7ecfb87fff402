#pragma once
// How the command line drives each settings page: through the page's own
// exchange, with the page's values taken from a FieldMap instead of controls,
// so that the frames, waits, attempts and checks are the window's own.

#include <QString>
#include <functional>

#include "cli/fields.h"
#include "cli/profile.h"
#include "link/link.h"
#include "link/messages.h"
#include "link/protocol.h"

namespace pw::cli {

struct ExchangeContext {
  Link& link;
  MessageSink& messages;
  QString port;
  QString dealerPassword;  // the one that logs in
};

struct PageOps {
  Page page = Page::Main;
  // Checks of the command line's own, made before the exchange runs its own
  // (the IP address arrives as one text here, not as four fields). Returns the
  // message that refuses the values, or an empty text.
  std::function<QString(const FieldMap&)> check;
  std::function<Outcome(const ExchangeContext&, const FieldMap&)> write;
  // Adds what the read found to the profile. Empty for a page without a read.
  std::function<Outcome(const ExchangeContext&, Profile&)> read;
};

// Null for a page the command line cannot drive.
const PageOps* OpsFor(Page page);

// One builder per page, each in a file of its own.
PageOps MainPageOps();
PageOps ApnPageOps();
PageOps BootPageOps();
PageOps GpsPageOps();
PageOps DealerPageOps();

}  // namespace pw::cli
