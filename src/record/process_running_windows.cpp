#include <windows.h>

#include "record/process_running.h"

// Older mingw headers define it only for Vista and later targets.
#ifndef PROCESS_QUERY_LIMITED_INFORMATION
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
#endif

namespace pw::record {

bool ProcessRunning(qint64 pid) {
  if (pid <= 0 || pid > qint64(MAXDWORD)) return true;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
  if (!process) {
    // Access denied: it exists, under another user. Any other failure: no such process.
    return GetLastError() == ERROR_ACCESS_DENIED;
  }
  // A handle can still be had to a process that has exited while another
  // program holds a handle to it: its exit code tells.
  DWORD code = 0;
  const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

}  // namespace pw::record
