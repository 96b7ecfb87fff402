#pragma once
// One radio on one port: writes the pages of a profile, or reads pages into
// one, page after page through each page's own exchange. Every page is checked
// before the first byte goes out, so a value the radio cannot take stops the
// whole run with nothing sent.

#include <QMap>
#include <QString>
#include <functional>

#include "programming/exit_codes.h"
#include "programming/files/profile.h"
#include "programming/link/observed_link.h"
#include "programming/page_ops.h"
#include "programming/run/record_keeper.h"
#include "record/recorded_exchange.h"

namespace pw::programming {

struct SessionResult {
  ExitCode code = kExitOk;
  QString message;  // the last message shown, the port's reason included
  Profile written;  // writes: each page as it went out, the fields kept from the radio included
  QList<Page> verified;  // writes: the pages read back the same, in write order
  // The record gave the account to no radio (another holds it, or may):
  // nothing was sent.
  bool accountRefused = false;
};

struct SessionEvents {
  std::function<void(Page)> pageStarted;                       // may be empty
  std::function<void(Page, const QString&)> message;           // each message as a window shows it
  std::function<void(Page, const ExchangeEvent&)> step;        // each step of each exchange; may be empty
};

class Session {
 public:
  Session(Link& link, const QString& port, SessionEvents events);

  // Each exchange goes into the record; a write is preceded by a backup read
  // of the page (where its read leaves the radio as it is), and the account
  // it gives is claimed first. A write that needs the record when it is out
  // of reach, or whose backup was not stored, is refused (kExitNotRecorded)
  // before it sends a settings frame. May be null: nothing is recorded.
  void setRecord(PortRecord* record) { record_ = record; }

  // Writes every page the profile holds, in write order; stops at the first
  // that does not end verified, and before the next page once a stop was
  // requested (stop_request.h). A page given with fields missing is read
  // first, and keeps what the radio holds in them (ReadsBeforeWrite). Values a caller has already checked with
  // CheckValues (a batch checks every row first) are not checked again.
  enum class Checked { No, Already };
  SessionResult write(const Profile& values, const QString& dealerPassword, Checked checked = Checked::No);
  // The page as a read just made on this port found it, on the same radio:
  // the next write's backup takes it instead of reading the page again.
  void useRead(Page page, const FieldMap& held) { fresh_.insert(page, held); }
  // A read just made on this port showed the radio holds `account`: a
  // pending claim of it is this radio's, even without a backup read.
  void radioHolds(const QString& account) { radioHolds_ = account; }
  // Reads the pages in the order given into `into`; stops at the first failure,
  // and before the next page once a stop was requested.
  SessionResult read(const QList<Page>& pages, const QString& dealerPassword, Profile& into);

 private:
  SessionResult refuse(const QString& shown, ExitCode code = kExitRefused);
  // A stop was requested before the page began: it and the pages after it
  // are not touched.
  SessionResult notBegun(Page page, const QString& what);
  // Reads the page and fills in the fields not given with what the radio holds.
  SessionResult keepHeld(Page page, const QString& dealerPassword, const FieldMap& held, FieldMap& fields);
  // Runs one page's exchange with its messages and steps forwarded; `outcome`
  // is how it ended.
  SessionResult run(Page page, Direction direction,
                    const std::function<Outcome(const ExchangeContext&)>& exchange,
                    const QString& dealerPassword, Outcome& outcome);
  // `readFirst`: the page is read before it is written; `backup`: that read
  // is a backup the record must keep.
  record::RecordPolicy policy(bool readFirst, bool backup) const;
  record::PortRecorder* recorder() { return record_ ? record_->recorder() : nullptr; }

  Link& link_;
  QString port_;
  SessionEvents events_;
  bool severalPages_ = false;
  bool writing_ = false;  // the reads are those a write makes first
  PortRecord* record_ = nullptr;
  QMap<Page, FieldMap> fresh_;  // pages read just before, by useRead
  QString radioHolds_;
};

// Whether a write of these values reads the page first: some of its fields
// are not given, and its read leaves the radio as it is.
bool ReadsBeforeWrite(Page page, const FieldMap& values);

// Every check a read of these pages makes before its first byte; the refusal
// or an empty text.
QString CheckRead(const QList<Page>& pages, const QString& port, const QString& dealerPassword);

// The pages the profile holds, in write order.
QList<Page> PagesToWrite(const Profile& profile);

// Every check a write of these values makes before its first byte: the command
// line's own and each page's. The refusal (with the page's title when there
// are several, and the empty fields named), or an empty text. `fields`, when
// given, receives the labels of the fields refused.
QString CheckValues(const Profile& values, const QString& port, const QString& dealerPassword,
                    QStringList* fields = nullptr);

}  // namespace pw::programming
