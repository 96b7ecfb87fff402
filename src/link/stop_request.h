#pragma once
// A request to stop the program, made by a signal (Ctrl+C, SIGTERM, SIGHUP on
// the command line; the windows never make one). The exchange in progress may
// finish the wait it is in, but no further frame, attempt or page goes out:
// the Protocol refuses with StopRequested, which the exchange skeleton turns
// into its outcome. Made from a signal handler, so the request is one
// lock-free atomic and nothing else.

#include <stdexcept>

namespace pw {

namespace stop {

// Async-signal-safe. The first request's signal is the one kept.
void Request(int signal) noexcept;
bool Requested() noexcept;
// The signal of the first request; 0 while none was made.
int Signal() noexcept;
// Forgets the request (tests run many programs in one process).
void Clear() noexcept;

}  // namespace stop

// Raised instead of opening the link or sending a frame once a stop was requested.
class StopRequested : public std::runtime_error {
 public:
  explicit StopRequested(int signal) : std::runtime_error("stop requested"), signal_(signal) {}
  int signal() const { return signal_; }

 private:
  int signal_;
};

namespace stop {
// Throws StopRequested once a stop was requested (never from a signal handler).
void RefuseIfRequested();
}  // namespace stop

}  // namespace pw
