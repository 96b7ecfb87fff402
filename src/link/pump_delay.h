#pragma once
// The only way the program waits for the radio: returns after at least `ms`
// milliseconds (monotonic clock), dispatching every event as it comes and
// blocking between events. At least one turn of event processing, even for ms <= 0.

namespace pw {
void PumpDelay(int ms);
}
