#pragma once
// The boot message window's write and read: login, the two message frames, the
// 38-byte read-back. A failed verification is reported at once, not retried.

#include <QString>
#include <functional>

#include "link/link.h"
#include "link/messages.h"
#include "link/protocol.h"
#include "pages/boot/boot_region.h"

namespace pw::boot {

struct BootHooks {
  std::function<BootValues()> values;            // asked afresh each time
  std::function<void(const BootDisplay&)> show;  // applies a successful read; may be empty
};

Outcome WriteBootMessages(Link& link, MessageSink& messages, const QString& port,
                          const BootHooks& hooks);
Outcome ReadBootMessages(Link& link, MessageSink& messages, const QString& port,
                         const BootHooks& hooks);

}  // namespace pw::boot
