#pragma once
// The options several subcommands share, each declared once for the help and
// taken once into the command line. A taker returns the usage mistake it
// found, if any; it is called only by a subcommand that declared its options.

#include <QString>
#include <optional>

#include "cli/command_line.h"
#include "host/help_text.h"

namespace pw::cli {

using Mistake = std::optional<QString>;

QString FileOption(const QString& secret);  // "password-file"
QString AskOption(const QString& secret);   // "ask-password"

// --port of a command that talks to one radio; required.
void AddPortOption(host::HelpingParser& p);
Mistake TakePort(const host::HelpingParser& p, CommandLine& cl);

// The groups a subcommand declares after its own options, in this order.
enum OptionGroup {
  // An option for each field of every page (from the pages' descriptions), and --profile.
  kFieldOptions = 1,
  // What the record does before a write: the backup, and an account's reuse.
  kWriteRecordOptions = 2,
  // Which programming record.
  kHistoryOption = 4,
  // The dealer password that logs in, and the trace of the exchange.
  kExchangeOptions = 8,
  // How the exchanges wait for the radio's answers (--timing).
  kTimingOption = 16,
};
void AddOptionGroups(host::HelpingParser& p, int groups);
// All but the field options, which can be refused: a subcommand takes those
// itself, once it knows its page.
void TakeOptionGroups(const host::HelpingParser& p, int groups, CommandLine& cl);

// A field of another page than cl.page is refused by name.
Mistake TakeFieldOptions(const host::HelpingParser& p, CommandLine& cl);

// A secret from a file and asked for as well.
Mistake OneSourcePerSecret(const CommandLine& cl);

// The page named first, if any; no other argument.
Mistake TakePage(const host::HelpingParser& p, CommandLine& cl);

// For a command that takes no argument.
Mistake NoArguments(const host::HelpingParser& p);

// --extra-port, repeated, of a command that takes no argument.
Mistake TakeExtraPorts(const host::HelpingParser& p, CommandLine& cl);

}  // namespace pw::cli
