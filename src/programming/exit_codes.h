#pragma once
// The command line's exit codes, and the outcome of each row of a batch or an
// order (a report's result word). They are part of the command line's
// interface: scripts test them, so a code keeps its meaning once given out.

#include <QString>

#include "pages/common/exchange.h"

namespace pw::programming {

enum ExitCode : int {
  kExitOk = 0,             // written and verified, or read
  kExitUsage = 2,          // the command line itself is wrong
  kExitRefused = 3,        // a value the radio cannot take; nothing was sent
  kExitPortError = 4,      // the port cannot be opened, or it went away before anything was written
  kExitLoginFailed = 5,    // no radio answered, or it refused the dealer password
  kExitWriteFailed = 6,    // a write was not acknowledged or did not read back the same
  kExitReadFailed = 7,     // a read got no complete reply
  kExitFileError = 8,      // a profile, plan, report, trace or password file
  kExitBatchFailed = 9,    // a batch ran, and some rows did not end verified
  kExitUnverified = 10,    // settings went to the radio and were never verified
  kExitDiffers = 11,        // verify: the radio holds other values than the profile
  kExitSetupProblems = 12,  // doctor found something to fix
  // The programming record could not be kept: the exchange succeeded, or, for
  // a write that needs the record (its account checked, its backup kept), nothing was sent.
  kExitNotRecorded = 13,
  // Stopped by a signal with nothing of the exchange in progress written. The
  // process exits 128 + the signal's number (ProcessExitCode): 130 for Ctrl+C,
  // 143 for SIGTERM, 129 for SIGHUP.
  kExitInterrupted = 130,
};

ExitCode ExitCodeFor(Outcome outcome, Direction direction);

// The code the process exits with: kExitInterrupted becomes 128 + the
// signal that asked for the stop.
int ProcessExitCode(int code);

// The word a report's result column holds for the code: stable, for machines.
QString ResultWord(ExitCode code);

// One line per code for the help text.
QString ExitCodeHelp();

}  // namespace pw::programming
