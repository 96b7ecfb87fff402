#pragma once
// One page's exchange with the record, as both programs run it: the backup
// read before a write, the claim of the account it writes, the exchange, its
// entry, and the claim kept or given back. The steps themselves (which bytes,
// which messages) are the caller's; the order and every decision about the
// record are here. Qt Core only.

#include <QString>
#include <functional>
#include <optional>

#include "pages/common/exchange.h"
#include "record/port_recorder.h"
#include "record/record.h"

namespace pw::record {

// How a step ended, and the message the user saw last (the entry's message).
struct Ended {
  pw::Outcome outcome = pw::Outcome::Ok;
  QString message;
};

// Hears the values a step sent or read, each time anew: the last ones are recorded.
using Note = std::function<void(const Values&)>;
using Step = std::function<Ended(const Note& note)>;

struct RecordedExchange {
  QString page;  // page_name::kMain, ...
  Direction direction = Direction::Write;
  // Writes: the page's read that leaves the radio as it is. Empty: none.
  Step backup;
  // Writes, between the backup and the claim: the values the write will
  // send, completed from what the radio holds (`held`, empty without a
  // backup), or the refusal already told (nothing recorded then). Empty: the
  // values are known only as the exchange sends them.
  struct Prepared {
    Values values;
    std::optional<Ended> refused;
  };
  std::function<Prepared(const Values& held)> prepare;
  // The write, or the read.
  Step exchange;
  // Tells the user why the account was not claimed; returns what was shown.
  std::function<QString(const ClaimRefusal&)> claimRefused;
};

// What the caller asks of the record.
struct RecordPolicy {
  // Writes: run the backup read first and keep it as a backup.
  bool backup = false;
  // A backup read that the record did not take stops the write.
  bool backupMustBeStored = false;
  enum class Claims {
    // After a verified write its account is this radio's, whoever had it:
    // nothing is refused.
    AfterVerified,
    // Before the write its account is claimed as pending, and one another
    // radio has or may have is refused; the claim is settled by how the
    // write ended.
    BeforeWrite,
  };
  Claims claims = Claims::AfterVerified;
  bool allowReuse = false;  // BeforeWrite: an account another radio has is taken all the same
  // BeforeWrite: the account a read of this radio made just before showed
  // (empty: none known); the radio holding the account takes its claim.
  QString radioHolds;
};

struct RecordedResult {
  enum class Stop {
    None,             // the exchange ran
    Backup,           // the backup read did not succeed: nothing written
    BackupNotStored,  // the backup was read and not kept: nothing written
    Prepared,         // refused by the caller's preparation
    Claim,            // the account was refused
  };
  Stop stop = Stop::None;
  Ended ended;  // of the last step run; a refusal is Outcome::Refused
  std::optional<ClaimRefusal> claimRefusal;
};

// Runs the exchange with its record, each entry's outcome as OutcomeOf
// (entry_from_page.h) words it. `recorder` may be null: the steps alone, in
// the same order.
RecordedResult RunRecordedExchange(PortRecorder* recorder, const RecordedExchange& exchange,
                                   const RecordPolicy& policy);

}  // namespace pw::record
