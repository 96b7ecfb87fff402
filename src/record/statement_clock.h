#pragma once
// A clock for a shared record's statements: a server that stops answering
// (its processes stopped, a cable pulled, a NAT that forgot the connection)
// leaves the client waiting on a socket the kernel still keeps open, and no
// driver time limit reaches a statement already sent. While a call is
// running, a thread of the clock's own waits; past the limit it runs
// `expire` (which shuts the connection's socket down, so that the waiting
// read returns at once).

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace pw::record {

class StatementClock {
 public:
  StatementClock(int seconds, std::function<void()> expire);
  ~StatementClock();
  StatementClock(const StatementClock&) = delete;
  StatementClock& operator=(const StatementClock&) = delete;

  void start();
  // Stops the clock; true when the limit passed and `expire` ran.
  bool stop();
  int seconds() const { return seconds_; }

 private:
  void watch();

  const int seconds_;
  const std::function<void()> expire_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool running_ = false;
  bool expired_ = false;
  bool quit_ = false;
  unsigned round_ = 0;
  std::thread thread_;
};

}  // namespace pw::record
