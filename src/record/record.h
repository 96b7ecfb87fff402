#pragma once
// The programming record: what every exchange did to which radio, the
// backups read before writes, and which radio holds which account. Types and
// the store's interface only; the store itself is on Qt SQL (sql_store.cpp),
// or, in a build without Qt SQL, a store that cannot be opened
// (unavailable_store.cpp). Nothing here includes Qt SQL, so the windows and
// the command line build the same either way.

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>

namespace pw::record {

// What the exchange did. A backup is the read a write makes first, kept so
// that the radio's earlier settings can be written back.
// A release is the dealer's word that a radio a write may have reached is
// gone: its row and its account are free again.
enum class Kind { Write, Read, Backup, Release };
// Verified: a write read back the same. Read: a read got a whole reply.
// Unverified: a write frame went out and nothing verified it. Refused:
// nothing was sent (the record refused the account, or the values).
// Interrupted: the program was told to stop (Ctrl+C, SIGTERM, SIGHUP) before
// any settings frame went out; one stopped after it is Unverified.
// Released: the entry of a release.
enum class Outcome { Verified, Read, Failed, Unverified, Refused, Interrupted, Released };

QString KindWord(Kind kind);        // "write", "read", "backup", "release"
QString OutcomeWord(Outcome outcome);  // "verified", "read", "failed", "unverified", "refused", "interrupted", "released"
std::optional<Kind> KindFromWord(const QString& word);
std::optional<Outcome> OutcomeFromWord(const QString& word);
// The same as a dealer reads them on a terminal: "备份", "已读取".
QString ShownKind(Kind kind);
QString ShownOutcome(Outcome outcome);

// What tells the serial port's device apart from its neighbours.
struct Device {
  QString vendorId, productId;  // "1a86"
  QString serialNumber;
  QString location;  // physical: /dev/serial/by-path/..., where known
  bool operator==(const Device& o) const {
    return vendorId == o.vendorId && productId == o.productId && serialNumber == o.serialNumber &&
           location == o.location;
  }
};

using Values = QMap<QString, QString>;  // a page's field key -> value

struct Entry {
  qint64 id = 0;  // given by the store
  QDateTime time;  // UTC
  QString station;
  QString osUser;
  QString port;
  Device device;
  QString page;  // "main", "apn", "boot", "gps", "dealer"
  Kind kind = Kind::Write;
  Outcome outcome = Outcome::Failed;
  QString message;  // what the user was shown
  QString account;  // the account the radio got or held; empty when the page has none
  Values values;    // every field but the secret ones
  // Secret fields (passwords), kept only so that a restore can write them
  // back; returned only by a query that asks for them. The record keeps
  // them sealed to the shop's key where it has one (record/seal.h).
  Values secrets;
  // Set, with `secrets` empty, when they were asked for and cannot be given:
  // sealed, and this station has no key that opens them; or recorded by a
  // station that could not seal them and so kept none. Says which, for the user.
  QString secretsUnavailable;
  // The order (a plan, as the station names it) and its row (from 1) the
  // exchange was for; empty and 0 outside an order.
  QString order;
  int orderRow = 0;
  // The label printed on the radio (its IMEI or serial number) as it was
  // scanned when the radio was found; empty: none was asked for.
  QString label;
};

struct Query {
  std::optional<qint64> id;
  QString account;  // empty: any
  QString port;     // empty: any
  QDateTime since;  // invalid: from the first
  QString order;    // empty: any
  QString label;    // empty: any
  bool withPasswords = false;
  int limit = 0;  // 0: all
};

// Pending: taken for a write that has not been verified yet, so the radio
// may or may not hold the account (the write is running, or it was
// interrupted, or it went out and was never read back). Verified: a read-back
// proved that the radio holds it.
enum class ClaimState { Pending, Verified };
QString ClaimStateWord(ClaimState state);  // "pending", "verified"
std::optional<ClaimState> ClaimStateFromWord(const QString& word);

// Which radio an account went to. The record keeps one claim per account:
// the database's own uniqueness decides between two stations at once.
struct Claim {
  QString account;
  QString station;
  QString port;
  Device device;
  QDateTime time;
  QString token;  // names this claim, so that only its maker releases it
  ClaimState state = ClaimState::Pending;
  qint64 pid = 0;  // the process on `station` that took it; 0: unknown
};

struct ClaimAnswer {
  bool granted = false;
  Claim holder;  // the claim that stands: ours when granted, the other one otherwise
};

// Where a row of an order stands in the record, shared by every station on
// the order. Writing: a port took it and is writing it (or was, when its
// process is gone: then the radio may hold it). Pending: a write went out
// and was not verified. Partial: some of its pages were verified, a later
// one failed with nothing sent. Verified: every page was read back the same.
// A row with no claim is free: the next radio found gets the first such row.
enum class RowHold { Writing, Pending, Partial, Verified };
QString RowHoldWord(RowHold hold);  // "writing", "pending", "partial", "verified"
std::optional<RowHold> RowHoldFromWord(const QString& word);

struct RowClaim {
  QString order;  // as the entries name it
  int row = 0;
  QString account;  // the row's account (may be empty)
  RowHold hold = RowHold::Writing;
  QStringList pages;  // the record's page words verified on the radio so far
  QString station;
  QString port;
  qint64 pid = 0;
  QString token;  // names this claim: only a holder of it changes it
  QString label;  // of the radio, where scanned
  QDateTime time;
};

// Taken: the account may be claimed only when free. Reassigned: it goes to
// this radio whoever held it (the radio already holds it, or the user said
// --allow-reuse).
enum class ClaimMode { Free, Reassign };

struct StoreError {
  enum class Kind {
    Unavailable,   // this build keeps no record
    BadLocation,   // the URL, or a password in it
    CannotOpen,    // the file or the server
    NewerSchema,   // written by a newer program; nothing is written to it
    OlderSchema,   // a shared record of an older program, or none yet: the administrator sets it up
    Failed,        // a statement failed (disk full, server gone)
  };
  Kind kind;
  QString message;  // Chinese, for the user
};

template <typename T>
using Result = std::variant<T, StoreError>;
using Done = std::optional<StoreError>;  // nullopt: done

class Store {
 public:
  virtual ~Store() = default;
  // Adds the entry; its id is set.
  virtual Done append(Entry& entry) = 0;
  // Newest first.
  virtual Result<QList<Entry>> find(const Query& query) = 0;
  // Takes the account as `claim` says (its state included).
  virtual Result<ClaimAnswer> claim(const Claim& claim, ClaimMode mode) = 0;
  // Takes the account only while the claim `holderToken` still holds it: a
  // pending claim left behind by a process that is gone, taken over by a retry
  // on the same radio, and by nobody who got there in between.
  virtual Result<ClaimAnswer> takeOver(const Claim& claim, const QString& holderToken) = 0;
  // The claim `token` becomes verified (the radio proved it holds the
  // account); false when that claim no longer holds it.
  virtual Result<bool> confirm(const QString& account, const QString& token) = 0;
  // Gives the account up when the claim `token` still holds it (a write that
  // sent nothing); another's claim stays.
  virtual Done release(const QString& account, const QString& token) = 0;
  // The claims standing, of one account or (empty) of all; pending ones first,
  // then newest first.
  virtual Result<QList<Claim>> claims(const QString& account) = 0;
  // The rows of an order that some station holds, by row number.
  virtual Result<QList<RowClaim>> rows(const QString& order) = 0;
  // Takes the row when no station holds it; false when one does. Of two
  // stations taking one row at once, one gets it.
  virtual Result<bool> takeRow(const RowClaim& claim) = 0;
  // Replaces the row's claim with `claim` (its new token included) while the
  // claim `holderToken` still holds it; false otherwise.
  virtual Result<bool> updateRow(const RowClaim& claim, const QString& holderToken) = 0;
  // Frees the row while the claim `holderToken` still holds it; false otherwise.
  virtual Result<bool> releaseRow(const QString& order, int row, const QString& holderToken) = 0;
  // The entries before `before` are deleted; returns how many. Claims stay:
  // the radios still hold their accounts.
  virtual Result<int> purgeBefore(const QDateTime& before) = 0;
};

// Where the record is: the SQLite file, or a PostgreSQL database.
struct Location {
  enum class Engine { SQLite, PostgreSQL };
  Engine engine = Engine::SQLite;
  QString path;      // SQLite
  QString user;      // PostgreSQL
  QString host;      // a name, an address, or a unix socket's directory
  int port = 5432;
  QString database;
  QString sslMode;      // libpq's sslmode (verify-full, require, ...); empty: libpq's default
  QString sslRootCert;  // the certificate of the authority that signed the server's
  QString describe() const;  // for messages; never holds a password
};

// "postgresql://user@host:port/db" (also postgres://); the host may be given
// as "?host=/socket/dir", and libpq's "sslmode" and "sslrootcert" may follow,
// so that a station can insist on an encrypted connection to the server its
// shop's certificate names. Any other query item is refused, not ignored. A
// URL with a password is refused: the password belongs in .pgpass or
// PGPASSFILE, not on a command line others can read.
Result<Location> ParseLocation(const QString& url);

// A record as a user names it (--history, POCWRITER_HISTORY_URL, the setting
// history/url): a PostgreSQL URL as ParseLocation takes it, or a SQLite file's path.
Result<Location> LocationFromText(const QString& text);

// The settings (QSettings, organisation and application "pocwriter") that
// choose the record, shared by the windows and the command line.
inline constexpr char kUrlSetting[] = "history/url";          // else the SQLite file
inline constexpr char kStationSetting[] = "history/station";  // else the host name
inline constexpr char kEnabledSetting[] = "history/enabled";  // "false" turns recording off
inline constexpr char kUrlEnvironment[] = "POCWRITER_HISTORY_URL";
// "true": the windows read a page before writing it, and record it as a backup.
inline constexpr char kBackupBeforeWriteSetting[] = "history/backupBeforeWrite";
// Seconds any one statement (or connecting) may take on a shared record
// before it counts as out of reach; default kDefaultTimeoutSeconds.
inline constexpr char kTimeoutSetting[] = "history/timeoutSeconds";
inline constexpr int kDefaultTimeoutSeconds = 10;

// The SQLite file in the user's data directory.
QString DefaultRecordPath();
Location SqliteLocation(const QString& path);

// Whether this build can keep a record at all.
bool RecordAvailable();

struct OpenOptions {
  // Every statement and the connection itself end within this limit, even on
  // a server that stopped answering: the statement then fails.
  int timeoutSeconds = kDefaultTimeoutSeconds;
  // Looks only: nothing is created, upgraded or written (history on a record
  // the user may only read).
  bool readOnly = false;
  // The shop's key file (record/seal.h): what opens the passwords the
  // record keeps sealed. Empty: none, sealed passwords are unavailable.
  QString keyFile;
  // Another connection of this program opened the same record a moment ago
  // (a batch's port opening its own): the tables are this program's and the
  // log is on, so nothing is looked at or made, and ports opening together
  // do not wait for each other.
  bool tablesReady = false;
};

// Opens the store for use on the calling thread. A SQLite file is created
// (with its tables) where missing and an older one upgraded in place; it is
// kept readable by its owner only, in a folder of its owner's, and one owned
// by another user, or a symbolic link, is refused. A shop's PostgreSQL record
// is made and upgraded only by its administrator (record_setup.h): a
// station finding none, or an older one, is refused (OlderSchema, saying
// what to run), except to look at it as it is (readOnly).
Result<std::unique_ptr<Store>> OpenStore(const Location& location, const OpenOptions& options = {});

// The version of the record's tables this program writes.
inline constexpr int kSchemaVersion = 7;

}  // namespace pw::record
