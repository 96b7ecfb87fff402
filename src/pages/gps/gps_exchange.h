#pragma once
// The GPS window's write and read. Its login sends no echo-off commands; after
// it, both buttons write "ATE0\r" at 0x00F0 and read it back (the radio's
// answers are not judged). The write then sends the address-and-port, device
// ID and terminal ID frames and verifies the 64 bytes from 0x0080.

#include <QString>
#include <functional>

#include "pages/common/exchange.h"
#include "pages/gps/gps_region.h"

namespace pw::gps {

struct GpsHooks {
  std::function<GpsValues()> values;            // asked afresh each time
  std::function<void(const GpsDisplay&)> show;  // applies a successful read; may be empty
  ExchangeEvents events{};  // may be empty
};

// Before anything is sent: the port, the dealer password and the four fields
// must be filled, and every text must fit its field.
MaybeRefusal WriteRefusal(const QString& port, const GpsValues& v);

Outcome WriteGps(Link& link, MessageSink& messages, const QString& port, const GpsHooks& hooks);
Outcome ReadGps(Link& link, MessageSink& messages, const QString& port, const GpsHooks& hooks);

}  // namespace pw::gps
