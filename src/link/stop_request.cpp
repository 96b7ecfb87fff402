#include "link/stop_request.h"

#include <atomic>

namespace pw::stop {
namespace {

// Only a lock-free atomic may be touched from a signal handler.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> requested{0};

}  // namespace

void Request(int signal) noexcept {
  int none = 0;
  // A signal number of 0 would read as "no request".
  requested.compare_exchange_strong(none, signal > 0 ? signal : -1);
}

bool Requested() noexcept { return requested.load() != 0; }

int Signal() noexcept {
  const int s = requested.load();
  return s > 0 ? s : 0;
}

void Clear() noexcept { requested.store(0); }

void RefuseIfRequested() {
  if (Requested()) throw StopRequested(Signal());
}

}  // namespace pw::stop
