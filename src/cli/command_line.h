#pragma once
// The command line as the user typed it, parsed with QCommandLineParser into
// what each subcommand needs. Nothing here reads a file or asks anything.

#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "cli/programming_names.h"
#include "programming/fields.h"
#include "programming/files/profile.h"

namespace pw::cli {

struct Subcommand;

// What the subcommands take from the command line. Each subcommand declares
// its options and fills its part of this (commands/subcommand.h).
struct CommandLine {
  const Subcommand* command = nullptr;  // none: print helpText
  QString helpText;

  std::optional<Page> page;  // read/write: the page named
  bool all = false;          // read --all
  QString port;              // read/write
  QStringList ports;         // batch
  QStringList extraPorts;    // ports, doctor
  bool json = false;
  bool withPasswords = false;
  QString outputPath;   // read: -o
  QString profilePath;  // write, batch
  QString planPath;     // batch
  QString planEncoding;  // batch, history --order: --encoding, the plan's when it cannot be told
  QString planSheet;     // batch, history --order: --sheet, the workbook's worksheet
  QString reportPath;   // batch; empty: next to the plan
  bool noPause = false;  // batch: go on with the next rows without waiting
  bool watch = false;    // batch: each port takes radios as they come, until every row is verified
  bool scan = false;     // batch --watch: each radio found waits for its label on standard input
  QString tracePath;
  QString timing;  // --timing as given; empty: the setting's, else fixed

  // The programming record.
  QString historyUrl;       // --history: which record; empty: the environment's, the setting's, the file
  bool noBackup = false;    // write, batch, restore: no read before writing
  bool allowReuse = false;  // write, batch, restore: an account another radio has is given all the same
  QString account;          // history: --account
  QString label;            // history: --label
  QString orderPlan;        // history: --order, the plan whose customer's list is wanted; release: the row's plan
  int orderRow = 0;         // release: --row
  QDate since;              // history
  QDate purgeBefore;        // history
  bool csv = false;         // history
  qint64 recordId = 0;      // restore
  QString stationRole;      // record setup: the role the stations connect as
  QString ownerRole;        // record setup: the role that owns the tables; empty: the default
  QString keyFile;          // record setup: --key-file

  Profile options;  // the field options given, by page
  // Secrets: where the user said each comes from, by option name (the dealer
  // password that logs in included).
  QMap<QString, QString> secretFiles;
  QSet<QString> askedSecrets;
};

struct UsageError {
  QString message;
};

// `args` without the program's name.
std::variant<CommandLine, UsageError> ParseCommandLine(const QStringList& args);

// Every subcommand, in the order the general help lists them.
const QList<const Subcommand*>& Subcommands();

// The secrets that may be given, by option name: the dealer password that logs
// in and every secret field.
struct SecretOption {
  QString option;  // "dealer-password", "password", ...
  QString env;
  QString label;
  bool newValue;   // a value to be written (asked twice), not one that logs in
};
QList<SecretOption> SecretOptions();

}  // namespace pw::cli
