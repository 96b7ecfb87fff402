#pragma once
// What a write does about an account another claim holds. Pure: the caller
// says whether the holder's process still runs (ProcessRunning, on this station).
//
// A verified claim names the radio that holds the account: refused. A pending
// claim is a write nobody verified; the radio it names may or may not hold
// the account. When it is this same radio (the same station, port and
// device), left by a process that is gone or by this very process, the write
// now retries what that one began: it takes the claim over. Anyone else waits
// for the pending write to be settled (verify on that radio), since two radios
// with one account clash on the server.

#include <QString>

#include "record/record.h"

namespace pw::record {

// Who claims: this station's radio on this port, from this process.
struct Claimant {
  QString station;
  QString port;
  Device device;
  qint64 pid = 0;
};

enum class ClaimStep {
  Take,            // nobody holds the account
  TakeOver,        // a pending claim of this radio whose write is over
  RefuseVerified,  // another radio proved it holds the account
  RefusePending,   // a write nobody verified, on another radio or still running
};

bool SameRadio(const Claim& claim, const Claimant& us);

// `holder`: the claim standing, null when none. `holderRunning`: its process
// runs (or cannot be told), asked only when it is of this station.
ClaimStep DecideClaim(const Claim* holder, const Claimant& us, bool holderRunning);

// Whether the holder's process counts as running, as DecideClaim takes it:
// a process of another station cannot be asked, and counts as running.
bool HolderRunning(const Claim& holder, const Claimant& us);

}  // namespace pw::record
