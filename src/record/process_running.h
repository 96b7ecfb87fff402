#pragma once
// Whether a process of this machine is still running: a claim left pending by
// a process that is gone was cut short (killed, crashed), not still writing.
// One implementation per platform.

#include <QtGlobal>

namespace pw::record {

// True while the process `pid` runs, and whenever that cannot be told (pid 0
// or less, a system that will not say): a claim counts as in use until shown otherwise.
bool ProcessRunning(qint64 pid);

}  // namespace pw::record
