/*
 * Runs one page's steps in a fixed order: backup read, preparation, claim, exchange, entry,
 * settlement. The values read by the backup feed the preparation and help decide whether the radio
 * already holds the account being claimed. Each step before the exchange can end the run with its
 * own stop value, so any stop other than None means the exchange never began.
 */
#include "record/recorded_exchange.h"

#include "record/entry_from_page.h"

namespace pw::record {

RecordedResult RunRecordedExchange(PortRecorder* recorder, const RecordedExchange& x, const RecordPolicy& policy) {
  using Stop = RecordedResult::Stop;
  RecordedResult result;
  const bool writing = x.direction == Direction::Write;
  const auto add = [&](Kind kind, const Ended& ended, const Values& values, Direction direction,
                       bool claimVerified) {
    // Without a recorder this reports success, so backupMustBeStored cannot stop a run that keeps
    // no record.
    return !recorder ||
           recorder->add(x.page, kind, OutcomeOf(ended.outcome, direction), ended.message, values, claimVerified);
  };

  Values held;
  const bool backedUp = writing && policy.backup && x.backup;
  if (backedUp) {
    result.ended = x.backup([&held](const Values& v) { held = v; });
    // Added before the outcome is checked, so a failed backup read leaves an entry too.
    const bool stored = add(Kind::Backup, result.ended, held, Direction::Read, false);
    // Nothing is written over what could not be backed up.
    if (result.ended.outcome != pw::Outcome::Ok) {
      result.stop = Stop::Backup;
      return result;
    }
    if (policy.backupMustBeStored && !stored) {
      result.stop = Stop::BackupNotStored;
      return result;
    }
  }

  Values values;
  if (writing && x.prepare) {
    RecordedExchange::Prepared prepared = x.prepare(held);
    if (prepared.refused) {
      result.stop = Stop::Prepared;
      result.ended = *prepared.refused;
      return result;
    }
    values = prepared.values;
  }

  const bool claimsFirst = recorder && writing && policy.claims == RecordPolicy::Claims::BeforeWrite;
  const QString heldAccount = backedUp ? AccountOf(x.page, held) : QString();
  if (claimsFirst) {
    const QString account = AccountOf(x.page, values);
    // Two empty accounts would compare equal, so an empty one never counts as held.
    const bool radioHoldsIt = !account.isEmpty() && ((backedUp && heldAccount == account) ||
                                                      policy.radioHolds == account);
    if (auto refusal = recorder->claim(account, radioHoldsIt, policy.allowReuse)) {
      result.stop = Stop::Claim;
      result.claimRefusal = refusal;
      result.ended = {pw::Outcome::Refused, x.claimRefused ? x.claimRefused(*refusal) : QString()};
      add(Kind::Write, result.ended, values, Direction::Write, false);
      return result;
    }
    if (backedUp) recorder->replacing(heldAccount);
  }

  // Starts from the prepared values: an exchange that never calls its note is still recorded with
  // what it was to send.
  Values exchanged = values;
  result.ended = x.exchange([&exchanged](const Values& v) { exchanged = v; });
  add(writing ? Kind::Write : Kind::Read, result.ended, exchanged, x.direction,
      policy.claims == RecordPolicy::Claims::AfterVerified);
  // Runs whatever the outcome, as the claim made above is still pending.
  if (claimsFirst) recorder->settle(result.ended.outcome, heldAccount);
  return result;
}

}  // namespace pw::record
