#pragma once
// How the command line drives each settings page: through the page's own
// refusal check and exchange, with the page's values taken from a FieldMap
// instead of controls, so that the frames, waits, attempts and checks are the
// window's own.

#include <QString>
#include <functional>

#include "cli/fields.h"
#include "cli/files/profile.h"
#include "pages/common/exchange.h"

namespace pw::cli {

struct ExchangeContext {
  Link& link;
  MessageSink& messages;
  QString port;
  QString dealerPassword;  // the one that logs in
  ExchangeEvents events;   // may be empty
};

struct PageOps {
  Page page = Page::Main;
  // Whether the page takes these values on this port: the command line's own
  // checks (the IP address arrives as one text here, not as four fields), then
  // the page's. Nothing is sent to ask.
  std::function<MaybeRefusal(const QString& port, const QString& dealerPassword, const FieldMap&)> writeRefusal;
  // The rules the values given obey on their own (a field's typing rules, no
  // control characters), whatever happens to the fields not given.
  std::function<MaybeRefusal(const FieldMap&)> valueRefusal;
  // A write that lacks some of the page's fields reads the page first and
  // keeps what the radio holds in them. False for a page whose read changes
  // the radio: such a write needs every field.
  bool keepsMissingFields = false;
  std::function<Outcome(const ExchangeContext&, const FieldMap&)> write;
  // Empty for a page without a read.
  std::function<MaybeRefusal(const QString& port, const QString& dealerPassword)> readRefusal;
  // Adds what the read found to the profile.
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
