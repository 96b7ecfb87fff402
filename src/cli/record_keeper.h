#pragma once
// The programming record as the command line keeps it: which record (the
// --history URL, POCWRITER_HISTORY_URL, the setting history/url, else the
// SQLite file in the user's data folder), whether at all (history/enabled),
// and, per port, the entries of its exchanges and the claims of the accounts
// it writes. When the record cannot be kept reads and writes that need no
// record still run, and the command says so once at the end and exits with
// its own code; a write that needs it (an account to check, a backup to keep)
// is refused before anything is sent.

#include <QMutex>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "cli/command_line.h"
#include "cli/exit_codes.h"
#include "cli/fields.h"
#include "cli/io.h"
#include "cli/profile.h"
#include "record/claim_decision.h"
#include "record/location_choice.h"
#include "record/record.h"

namespace pw::cli {

struct RecordRefusal {
  ExitCode code;
  QString message;
};

// Where the command line looks for its record: --history, the environment,
// the settings, the user's file.
record::LocationSources RecordSources(const CommandLine& cl, Io& io);

class RecordKeeper {
 public:
  // The record the command keeps. A refusal (a URL with a password, a URL
  // that is no record's, a time limit that is no number of seconds) stops the
  // command before anything is sent. A keeper is always returned otherwise;
  // when its record cannot be opened it keeps nothing and says why at the
  // end, and a write that needs it (an account to check, a backup to keep)
  // is refused (PortRecord::beforeWrite).
  // Keep: the record of a command's exchanges, unless history/enabled turns
  // it off. Consult: the record a command reads (restore), whatever that
  // setting says. Look: consulted and never written (history): opened read-only.
  enum class Purpose { Keep, Consult, Look };
  static std::variant<std::unique_ptr<RecordKeeper>, RecordRefusal> Choose(const CommandLine& cl, Io& io,
                                                                           Purpose purpose = Purpose::Keep);
  // A keeper that keeps nothing and says nothing (recording turned off).
  RecordKeeper() = default;

  // Whether entries are written (the record is on and was opened).
  bool keeping() const { return store_ != nullptr; }
  // A record was to be kept and this build can keep one: without it, what
  // needs the record is refused rather than done unchecked.
  bool expected() const { return expected_; }
  // The record was to be kept and could not be opened.
  bool outOfReach() const { return expected_ && !store_; }
  // The store on the calling thread: the command's own, or for a batch port's
  // thread a connection of its own. Null when keeping nothing.
  record::Store* store() const { return store_.get(); }
  std::unique_ptr<record::Store> openForThread();

  QString station() const { return station_; }
  QString osUser() const { return osUser_; }

  // Why nothing is kept; empty while all is well.
  QString failure() const;
  // The first failure is kept; callable from any thread.
  void failed(const QString& message);
  // Says once that the record was not kept, and turns a success into
  // kExitNotRecorded; a build without a record only says so.
  int finish(Io& io, int code);

 private:
  std::optional<record::Location> location_;
  record::OpenOptions options_;
  std::unique_ptr<record::Store> store_;
  QString station_, osUser_;
  mutable QMutex mutex_;
  QString failure_;
  bool expected_ = false;
  bool unavailable_ = false;  // this build keeps no record at all
};

// The record's word for how an exchange ended.
record::Outcome RecordOutcome(ExitCode code, Direction direction);

// Options of a write as the record sees them.
struct RecordUse {
  bool backup = true;       // read each page before it is written, and record it
  bool allowReuse = false;  // give an account another radio has, all the same
};

// The refusal of writes that need a record that is out of reach (`why`): an
// account to check (unless reuse is allowed) or a backup to keep (unless
// --no-backup); nothing when none of the writes needs it.
std::optional<RecordRefusal> RefusalWithoutRecord(const QString& why, const QList<Profile>& writes, RecordUse use);

// The record's account claims and entries for the exchanges on one port.
class PortRecord {
 public:
  using Options = RecordUse;
  PortRecord(RecordKeeper& keeper, record::Store* store, const QString& port, const record::Device& device,
             Options options);

  bool backups() const { return store_ && options_.backup; }
  // Before anything is sent: the refusal when the write needs the record
  // (its account checked, its backups kept) and the record is out of reach.
  std::optional<RecordRefusal> beforeWrite(const Profile& values) const;
  // Adds an entry; secrets are kept only for backups and reads (what a
  // restore writes back). False when the entry was to be kept and was not.
  bool exchanged(Page page, record::Kind kind, record::Outcome outcome, const QString& message,
                 const FieldMap& values);
  // The refusal of a write whose backup was read and not stored.
  RecordRefusal backupNotStored() const;
  // Claims the account for the radio on this port before it is written, as
  // pending; the refusal when another radio has it or may have it, or when
  // the record cannot tell (unless reuse is allowed). `radioHoldsIt`: the
  // radio's own backup read shows it already holds the account.
  std::optional<RecordRefusal> claim(const QString& account, bool radioHoldsIt);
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
  void settle(ExitCode code, const QString& heldAccount = QString());
  // After a read of the radio's main page: the account it holds
  // (`heldAccount`, may be empty) is this radio's when a write left it
  // pending; a pending claim of this radio for another account is given up
  // (that write never reached it). One line per claim settled, to be said.
  QStringList settleFromRead(const QString& heldAccount);

 private:
  record::Claimant claimant() const;
  record::Claim newClaim(const QString& account, record::ClaimState state) const;

  RecordKeeper& keeper_;
  record::Store* store_;
  QString port_;
  record::Device device_;
  Options options_;
  QString claimedAccount_, claimToken_;
  QString replacedAccount_, replacedToken_;  // replacing(): the claim taken over
  bool replacedWasVerified_ = false;
};

}  // namespace pw::cli
