#pragma once
// pocwriter and pocwriter-cli hold the radios', the APNs' and the dealers'
// passwords in memory while they write them: no core dump or crash report
// may carry them off to a disk. Called first thing in main().
//
// Linux: the process is made not dumpable (no core file whatever the core
// limit, and no other process of the same user may trace it or read its
// memory), and its core limit is 0. Windows: no error report's dump and no
// crash dialog; a crash ends the process at once.

namespace pw::host {

void KeepMemoryOutOfDumps();

// Whether this process may be dumped now (tests; false where unknown).
bool ProcessDumpable();

}  // namespace pw::host
