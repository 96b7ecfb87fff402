#pragma once
// Changing the dealer password: one attempt that logs in with the current
// password typed in this window, writes the new one at 0x0048 and reads it
// back. Every outcome is shown while the link is still open; the link closes
// once the user has dismissed the message.

#include <QString>
#include <functional>

#include "pages/common/exchange.h"
#include "pages/dealer/dealer_region.h"

namespace pw::dealer {

struct DealerHooks {
  std::function<DealerValues()> values;  // asked afresh each time
  std::function<void()> clearFields;     // empties both fields after a refused login; may be empty
  ExchangeEvents events{};  // may be empty
};

// Before anything is sent: both passwords must be typed and fit the region.
MaybeRefusal ChangeRefusal(const DealerValues& v);

Outcome ChangeDealerPassword(Link& link, MessageSink& messages, const QString& port,
                             const DealerHooks& hooks);

}  // namespace pw::dealer
