#pragma once
// The record of the exchanges on one port: their entries, and the claims of
// the accounts written to the radio there. How the record is reached (opened
// at start or at the first entry, one connection per thread) and how its
// failure is told stay with each program, behind RecordAccess. Qt Core only.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "pages/common/exchange.h"
#include "record/claim_decision.h"
#include "record/record.h"

namespace pw::record {

// The record as a program reaches it.
class RecordAccess {
 public:
  virtual ~RecordAccess() = default;
  // The store, opened when first asked for where the program wants that;
  // null when nothing is kept.
  virtual Store* store() = 0;
  // Why the record was not kept (an entry, a claim); the program tells it.
  virtual void failed(const QString& why) = 0;
  // After each entry kept.
  virtual void added() {}
};

// The account the entry of a page's values names: the main page's.
QString AccountOf(const QString& page, const Values& values);

// Why a write's account was not claimed before it went out.
struct ClaimRefusal {
  enum class Why {
    Verified,    // another radio proved it holds the account
    Pending,     // a write nobody verified, on another radio or still running
    Contended,   // other stations kept changing the claim
    OutOfReach,  // the record could not tell
  };
  Why why = Why::Verified;
  QString account;
  Claim holder;                // Verified, Pending
  bool holderRunning = false;  // Pending: its process runs, on this station
  QString error;               // OutOfReach: the record's message
};

// A pending claim settled by a read of the radio.
struct SettledClaim {
  Claim claim;        // as it stood
  bool held = false;  // the radio holds the account: now its, verified; else given up
};

class PortRecorder {
 public:
  PortRecorder(RecordAccess& access, const QString& station, const QString& osUser, const QString& port,
               std::function<Device()> device);

  // Adds an entry; secrets are kept only for backups and reads (what a
  // restore writes back). False when the entry was to be kept and was not.
  // `claimVerified`: a verified write makes its account this radio's,
  // whoever had it (the radio holds it now), once its entry is kept.
  bool add(const QString& page, Kind kind, Outcome outcome, const QString& message, const Values& values,
           bool claimVerified = false);

  // Claims the account for the radio on this port before it is written, as
  // pending; the refusal when another radio has it or may have it, or when
  // the record cannot tell (unless `allowReuse`: then the write goes on
  // unrecorded). `radioHoldsIt`: the radio's own backup read shows it already
  // holds the account.
  std::optional<ClaimRefusal> claim(const QString& account, bool radioHoldsIt, bool allowReuse);
  // Before the write goes over `heldAccount`, the account the radio's backup
  // read showed: when this radio's claim holds it, the claim turns pending
  // under this process. The frame may replace it, and a process killed after
  // the frame must not leave a claim saying the radio still holds it. settle()
  // gives it back as it was when nothing was sent, and drops it once verified.
  void replacing(const QString& heldAccount);
  // After the write: a verified write makes the claim verified; an account
  // claimed for a write that sent nothing is given back; an unverified one
  // stays pending. A verified write that replaced the account the radio held
  // (`heldAccount`, from its backup) gives that one back too, when this
  // station claimed it for the radio on this port: no radio holds it now, so
  // that a restore may give it back.
  void settle(pw::Outcome outcome, const QString& heldAccount = QString());
  // After a read of the radio's main page: the account it holds
  // (`heldAccount`, may be empty) is this radio's when a write left it
  // pending. Pending claims of other accounts stay: whatever this radio
  // holds, their radios may hold them.
  QList<SettledClaim> settleFromRead(const QString& heldAccount);

  // The entries added from now on are for this order's row (empty, 0: none).
  void setOrderRow(const QString& order, int row) {
    order_ = order;
    orderRow_ = row;
  }
  // The entries added from now on are of the radio with this label (empty: none).
  void setLabel(const QString& label) { label_ = label; }

 private:
  const Device& device();
  Claimant claimant();
  Claim newClaim(const QString& account, ClaimState state);

  RecordAccess& access_;
  QString station_, osUser_, port_;
  std::function<Device()> deviceOf_;
  std::optional<Device> device_;
  QString claimedAccount_, claimToken_;
  QString replacedAccount_, replacedToken_;  // replacing(): the claim taken over
  bool replacedWasVerified_ = false;
  QString order_;
  int orderRow_ = 0;
  QString label_;
};

}  // namespace pw::record
