#pragma once
// How the main window's gauge follows its write and read. A write counts four
// steps: logged in (1), written (3), verified (4); every attempt starts again
// from 0, and a write the radio did not acknowledge drops it to 0. A read
// counts three: logged in (1), read (3); a short reply drops it to 0. Once the
// success message is closed the gauge is back at 0; a read-back that does not
// match leaves it at 3.

#include <optional>

#include "pages/common/exchange_events.h"

namespace pw::mainpage {

struct GaugeMove {
  enum class What { Maximum, Value };
  What what;
  int to;
  bool operator==(const GaugeMove& o) const { return what == o.what && to == o.to; }
};

// Nothing for an event the gauge does not show.
std::optional<GaugeMove> GaugeFor(const ExchangeEvent& event);

}  // namespace pw::mainpage
