/*
 * Translates each exchange event into a move of the progress gauge, or into nothing when the gauge
 * is to stay as it is. The scale ends at 4 for a write and at 3 for a read, which has no verifying
 * step.
 */
#include "pages/main/main_gauge.h"

namespace pw::mainpage {

std::optional<GaugeMove> GaugeFor(const ExchangeEvent& event) {
  using K = ExchangeEvent::Kind;
  const auto value = [](int v) { return GaugeMove{GaugeMove::What::Value, v}; };
  const bool write = event.direction == Direction::Write;
  switch (event.kind) {
    case K::Begun: return GaugeMove{GaugeMove::What::Maximum, write ? 4 : 3};
    case K::AttemptBegun: return write ? std::optional(value(0)) : std::nullopt;
    case K::LoggedIn: return value(1);
    case K::Written: return value(3);
    case K::WriteNotAcknowledged: return value(0);
    // A write already stands at 3 after Written and goes to 4 only once Verified.
    case K::ReadBack: return write ? std::nullopt : std::optional(value(3));
    case K::ReadShort: return write ? std::nullopt : std::optional(value(0));
    case K::Verified: return value(4);
    case K::Succeeded: return value(0);
    case K::NotVerified:
    case K::PortNotOpened:
    case K::HungUp:
    case K::WrittenUnverified:
    case K::Stopped: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace pw::mainpage
