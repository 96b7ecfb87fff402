#include "host/memory_guard.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/resource.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace pw::host {
namespace {

#ifdef Q_OS_WIN
// Ends the process before Windows Error Reporting is asked to make a dump.
LONG WINAPI EndAtOnce(EXCEPTION_POINTERS* info) {
  TerminateProcess(GetCurrentProcess(), info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 3);
  return EXCEPTION_EXECUTE_HANDLER;
}
#endif

}  // namespace

void KeepMemoryOutOfDumps() {
#ifdef Q_OS_WIN
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(&EndAtOnce);
#else
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
#ifdef Q_OS_LINUX
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
#endif
}

bool ProcessDumpable() {
#ifdef Q_OS_LINUX
  return prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1;
#else
  return false;
#endif
}

}  // namespace pw::host
