#pragma once
// The APN window's write and read: login, the name and password frames, the
// 64-byte read-back, up to three attempts. The window (or a command line)
// supplies the values afresh on every call and applies what a read decodes.

#include <QString>
#include <functional>

#include "pages/common/exchange.h"
#include "pages/apn/apn_region.h"

namespace pw::apn {

struct ApnHooks {
  std::function<ApnValues()> values;             // asked afresh each time
  std::function<void(const ApnDisplay&)> show;   // applies a successful read; may be empty
  ExchangeEvents events{};  // may be empty
};

// Before anything is sent: the port, the dealer password, the name and the
// password must be filled, and every text must fit its field.
MaybeRefusal WriteRefusal(const QString& port, const ApnValues& v);

Outcome WriteApn(Link& link, MessageSink& messages, const QString& port, const ApnHooks& hooks);
Outcome ReadApn(Link& link, MessageSink& messages, const QString& port, const ApnHooks& hooks);

}  // namespace pw::apn
