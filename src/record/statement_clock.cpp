#include "record/statement_clock.h"

#include <chrono>

namespace pw::record {

StatementClock::StatementClock(int seconds, std::function<void()> expire)
    : seconds_(seconds), expire_(std::move(expire)), thread_([this] { watch(); }) {}

StatementClock::~StatementClock() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void StatementClock::start() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = true;
    expired_ = false;
    ++round_;
  }
  changed_.notify_all();
}

bool StatementClock::stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = false;
  changed_.notify_all();
  return expired_;
}

void StatementClock::watch() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return quit_ || running_; });
    if (quit_) return;
    const unsigned round = round_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds_);
    const bool ended = changed_.wait_until(lock, deadline, [&] { return quit_ || !running_ || round_ != round; });
    if (ended) continue;
    // Still the same call, past its limit. Run under the lock: the call
    // cannot finish and close the connection while its socket is shut.
    expired_ = true;
    expire_();
    changed_.wait(lock, [&] { return quit_ || !running_ || round_ != round; });
  }
}

}  // namespace pw::record
