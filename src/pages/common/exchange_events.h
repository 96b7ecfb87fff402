#pragma once
// The steps of an exchange, as it reports them to whoever follows it: the main
// window's gauge, the command line's progress lines and its trace. One stream
// of values for all of them, so none has to guess from the bytes.

#include <QString>
#include <functional>

#include "link/link.h"

namespace pw {

enum class Direction { Write, Read };

struct ExchangeEvent {
  enum class Kind {
    Begun,            // the values were taken, the link is held; attempts follow
    AttemptBegun,     // `attempt` counts from 1
    PortNotOpened,    // `failure` and `reason` say why; the exchange ends
    HungUp,           // the device went away during the exchange; it ends
    LoggedIn,         // the radio acknowledged the dealer password
    Written,          // the radio acknowledged the write
    WriteNotAcknowledged,
    ReadBack,         // a whole reply arrived (a read shows it before this)
    ReadShort,        // the reply was not whole
    Verified,         // the read-back holds what was written
    NotVerified,
    Succeeded,        // after the success message was closed
    WrittenUnverified,  // the exchange ends with settings written and never verified
    Stopped,          // a stop was requested: nothing more goes out; it ends
  };
  Kind kind;
  Direction direction = Direction::Write;
  int attempt = 0;
  OpenFailure failure = OpenFailure::Other;  // PortNotOpened only
  QString reason{};                          // PortNotOpened only
};

// May be empty: nobody follows.
using ExchangeEvents = std::function<void(const ExchangeEvent&)>;

}  // namespace pw
