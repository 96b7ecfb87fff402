#include <QtGlobal>
#ifdef Q_OS_WIN

#include <windows.h>

#include <csignal>

#include "cli/programming_names.h"
#include "cli/terminal/stop_signals.h"
#include "link/stop_request.h"
#include "programming/interruption.h"

namespace pw::cli::stop_signals {
namespace {

// Runs on a thread the console starts for each event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // FALSE hands the second one to the default handler, which ends the program at once.
      if (stop::Requested()) return FALSE;
      stop::Request(SIGINT);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      stop::Request(kHangUpSignal);
      // Windows ends the process as soon as this returns, and at the latest
      // a few seconds later (5 s for a closed console): the exchange gets
      // that time to finish its step and the report to be written. The
      // program's own exit ends this thread with it.
      ::Sleep(INFINITE);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

// With the console's processed input (its default) Ctrl+C also ends a pending
// read of a line with nothing read, so the operator's prompt between a
// batch's rounds ends with it. A pipe has no
// broken-pipe signal on Windows: the failed write is reported as it is.
void Install() { ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

void Leave() { ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE); }

// Console events arrive on threads of their own; no thread needs keeping from them.
void KeepFromThisThread() {}

}  // namespace pw::cli::stop_signals

#endif  // Q_OS_WIN
