#pragma once
// The programming record a run keeps: which record (from where it is looked
// for, RecordPlace), whether at all (history/enabled), and, per port, the
// entries of its exchanges and the claims of the accounts it writes. When the
// record cannot be kept reads and writes that need no record still run, and
// the run says so once at the end and ends with its own code; a write that
// needs it (an account to check, a backup to keep) is refused before anything
// is sent.

#include <QMutex>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "programming/exit_codes.h"
#include "programming/fields.h"
#include "programming/files/profile.h"
#include "record/location_choice.h"
#include "record/port_recorder.h"
#include "record/record.h"

namespace pw::programming {

struct RecordRefusal {
  ExitCode code;
  QString message;
};

// Where a record is looked for, with the settings it is opened with.
struct RecordPlace {
  record::LocationSources sources;
  QString timeout;  // the setting history/timeoutSeconds
  QString station;  // the setting history/station
  QString osUser;
  QString keyFile;  // the shop's key file (record/seal.h), which opens the sealed passwords
};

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
  static std::variant<std::unique_ptr<RecordKeeper>, RecordRefusal> Choose(const RecordPlace& place,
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
  // `why`, when given, gets the reason it could not be opened. That counts
  // as the record not kept unless `retrying`: the caller tries again, and
  // says failed() itself if something is lost to the record.
  std::unique_ptr<record::Store> openForThread(QString* why = nullptr, bool retrying = false);

  QString station() const { return station_; }
  QString osUser() const { return osUser_; }

  // Why nothing is kept; empty while all is well.
  QString failure() const;
  // The first failure is kept; callable from any thread.
  void failed(const QString& message);
  // The code a run ends with: a success turns into kExitNotRecorded when the
  // record was not kept, and `note` gets what to say about it once (a build
  // without a record only says so).
  int finish(int code, QString* note) const;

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

// Options of a write as the record sees them.
struct RecordUse {
  bool backup = true;       // read each page before it is written, and record it
  bool allowReuse = false;  // give an account another radio has, all the same
  // The refusals are shown in a window, which has none of the command
  // line's options: they name only what the dealer can do there.
  bool inWindow = false;
};

// The refusal of writes that need a record that is out of reach (`why`): an
// account to check (unless reuse is allowed) or a backup to keep (unless
// --no-backup); nothing when none of the writes needs it.
std::optional<RecordRefusal> RefusalWithoutRecord(const QString& why, const QList<Profile>& writes, RecordUse use);

// The record of the exchanges on one port, as the command line words it:
// its refusals name the options that would let the write go on.
class PortRecord : private record::RecordAccess {
 public:
  using Options = RecordUse;
  PortRecord(RecordKeeper& keeper, record::Store* store, const QString& port, const record::Device& device,
             Options options);

  // The entries and claims of the port's exchanges.
  record::PortRecorder* recorder() { return &recorder_; }
  const Options& options() const { return options_; }

  bool backups() const { return store_ && options_.backup; }
  // Before anything is sent: the refusal when the write needs the record
  // (its account checked, its backups kept) and the record is out of reach.
  std::optional<RecordRefusal> beforeWrite(const Profile& values) const;
  // The refusal of a write whose backup was read and not stored.
  RecordRefusal backupNotStored() const;
  // The refusal of a write whose account was not claimed.
  RecordRefusal claimRefused(const record::ClaimRefusal& refusal) const;
  // After a read of the radio's main page: the pending claims it settles
  // (PortRecorder::settleFromRead), one line each, to be said.
  QStringList settleFromRead(const QString& heldAccount);

 private:
  record::Store* store() override { return store_; }
  void failed(const QString& why) override { keeper_.failed(why); }

  RecordKeeper& keeper_;
  record::Store* store_;
  Options options_;
  record::PortRecorder recorder_;
};

}  // namespace pw::programming
