#include <signal.h>

#include <cerrno>

#include "record/process_running.h"

namespace pw::record {

bool ProcessRunning(qint64 pid) {
  // kill(0) and negative pids address process groups, not a process.
  if (pid <= 0 || pid != qint64(pid_t(pid))) return true;
  if (::kill(pid_t(pid), 0) == 0) return true;
  // EPERM: it exists, under another user.
  return errno != ESRCH;
}

}  // namespace pw::record
