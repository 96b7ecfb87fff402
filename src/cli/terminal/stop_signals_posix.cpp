#include <QtGlobal>
#ifndef Q_OS_WIN

#include <pthread.h>
#include <signal.h>

#include <iterator>

#include "cli/terminal/stop_signals.h"
#include "link/stop_request.h"

namespace pw::cli::stop_signals {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Which of them this program handles: one ignored when the program started
// (nohup, a background job of a script) stays ignored. Written before any
// handler is installed, only read in the handler.
bool handled[std::size(kStopSignals)] = {};

void RequestStop(int signal) {
  stop::Request(signal);
  // The second signal ends the program at once (only sigaction: safe here).
  Leave();
}

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kStopSignals) sigaddset(&set, s);
  return set;
}

}  // namespace

void Install() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  action.sa_mask = StopSignalSet();
  // No SA_RESTART: a read of standard input waiting for the operator ends
  // with the signal instead of waiting on.
  action.sa_flags = 0;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    struct sigaction before {};
    ::sigaction(kStopSignals[i], nullptr, &before);
    handled[i] = before.sa_handler != SIG_IGN;
  }
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
    if (handled[i]) ::sigaction(kStopSignals[i], &action, nullptr);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

void Leave() {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
    if (handled[i]) ::sigaction(kStopSignals[i], &fallback, nullptr);
}

void KeepFromThisThread() {
  const sigset_t set = StopSignalSet();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace pw::cli::stop_signals

#endif  // !Q_OS_WIN
