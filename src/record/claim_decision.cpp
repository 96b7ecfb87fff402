#include "record/claim_decision.h"

#include "record/process_running.h"

namespace pw::record {

bool SameRadio(const Claim& claim, const Claimant& us) {
  return claim.station == us.station && claim.port == us.port && claim.device == us.device;
}

ClaimStep DecideClaim(const Claim* holder) {
  if (!holder || holder->account.isEmpty()) return ClaimStep::Take;
  return holder->state == ClaimState::Verified ? ClaimStep::RefuseVerified : ClaimStep::RefusePending;
}

bool HolderRunning(const Claim& holder, const Claimant& us) {
  // The station is compared first: a pid from another station could match an unrelated process
  // here.
  return holder.station != us.station || ProcessRunning(holder.pid);
}

}  // namespace pw::record
