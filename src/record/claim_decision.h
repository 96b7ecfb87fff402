#pragma once
// What a write does about an account another claim holds. Pure: the caller
// says whether the holder's process still runs (ProcessRunning, on this station).
//
// A verified claim names the radio that holds the account: refused. A pending
// claim is a write nobody verified; the radio it names may or may not hold
// the account, and the cable it names tells nothing of which radio is on it
// now (at a station the next radio comes on the same cable). So a pending
// claim is never taken over here: only a read of a radio that shows the
// account settles it (that radio takes it, ClaimMode::Reassign), or the
// dealer releases it once that radio is gone. Two radios with one account
// clash on the server.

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
  RefuseVerified,  // another radio proved it holds the account
  RefusePending,   // a write nobody verified, on another radio or still running
};

bool SameRadio(const Claim& claim, const Claimant& us);

// `holder`: the claim standing, null when none.
ClaimStep DecideClaim(const Claim* holder);

// Whether the holder's process counts as running, as DecideClaim takes it:
// a process of another station cannot be asked, and counts as running.
bool HolderRunning(const Claim& holder, const Claimant& us);

}  // namespace pw::record
