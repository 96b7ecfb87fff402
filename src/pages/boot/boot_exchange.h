#pragma once
// The boot message window's write and read: login, the two message frames, the
// 38-byte read-back. A failed verification is reported at once, not retried.

#include <QString>
#include <functional>

#include "pages/common/exchange.h"
#include "pages/boot/boot_region.h"

namespace pw::boot {

struct BootHooks {
  std::function<BootValues()> values;            // asked afresh each time
  std::function<void(const BootDisplay&)> show;  // applies a successful read; may be empty
  ExchangeEvents events{};  // may be empty
};

// Before anything is sent: the port and the dealer password must be given, and
// both messages (which may be empty) must fit their fields.
MaybeRefusal WriteRefusal(const QString& port, const BootValues& v);

Outcome WriteBootMessages(Link& link, MessageSink& messages, const QString& port,
                          const BootHooks& hooks);
Outcome ReadBootMessages(Link& link, MessageSink& messages, const QString& port,
                         const BootHooks& hooks);

}  // namespace pw::boot
