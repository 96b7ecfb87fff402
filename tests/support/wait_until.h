#pragma once
#include <QDeadlineTimer>
#include <functional>

#include "link/pump_delay.h"

namespace pw::test {

// Processes events until `done` holds; false if it still does not after a
// generous limit (a loaded machine must not fail a test, a hung one must).
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = 10000) {
  const QDeadlineTimer limit(limitMs);
  while (!done()) {
    if (limit.hasExpired()) return false;
    PumpDelay(5);
  }
  return true;
}

}  // namespace pw::test
