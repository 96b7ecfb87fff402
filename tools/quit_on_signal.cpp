/*
 * Turns SIGINT and SIGTERM into a normal quit of the Qt event loop: the handler writes a byte to
 * one end of a socket pair, and a notifier on the other end drains it and calls quit().
 */
#include "quit_on_signal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pw::tools {
namespace {

// A signal handler may only write to a descriptor; the event loop does the rest.
int wakeFds[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFds[0], &byte, 1);
}

}  // namespace

void QuitOnTerminationSignals() {
  // A second call stops here, so one pair and one notifier serve the process.
  if (wakeFds[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0) return;
  ::fcntl(wakeFds[0], F_SETFL, O_NONBLOCK);
  // Owned by the application object, which must therefore exist before this call.
  auto* notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    char drain[16];
    [[maybe_unused]] const ssize_t n = ::read(wakeFds[1], drain, sizeof drain);
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace pw::tools
