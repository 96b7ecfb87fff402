#pragma once
// A step of an exchange in the dealer's words, as a progress line, a port's
// tile and a trace show it.

#include <QString>

#include "pages/common/exchange_events.h"

namespace pw::programming {

// Empty for steps not shown. Pure.
QString StepText(const ExchangeEvent& event);

}  // namespace pw::programming
