#pragma once
// A subcommand as the command line knows it, declared next to its code: its
// name, its lines in the general help, its own help and options, how their
// values fill the command line, and what runs it.

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "cli/command_line.h"
#include "cli/commands/options.h"
#include "cli/io.h"
#include "cli/programming_names.h"
#include "host/help_text.h"
#include "programming/link/link_factory.h"

namespace pw::cli {

struct Subcommand {
  enum Trait {
    // It opens a radio's port: the first stop signal then ends a write
    // gracefully instead of the process.
    kTalksToRadio = 1,
    // Its --port names a port as the record has it, which need not be
    // attached now.
    kRecordedPort = 2,
  };

  QString name;
  // Its lines in the general help, each after the program's name.
  QStringList usage;
  // Its description, arguments and own options, in the order its help lists
  // them (after --help), before the shared ones.
  void (*declare)(host::HelpingParser& parser);
  // OptionGroup flags: the shared options it takes.
  int groups;
  // The parsed arguments and options into `cl`, the shared ones but the field
  // options already in; the usage mistake found, if any.
  std::optional<QString> (*fill)(const host::HelpingParser& parser, CommandLine& cl);
  int (*run)(const CommandLine& cl, Io& io, const LinkFactory& links);
  int traits = 0;
  // Options it does not take but a user may well try, with what to say instead
  // of "unknown option".
  QMap<QString, QString> misused = {};

  bool has(Trait trait) const { return (traits & trait) != 0; }
};

}  // namespace pw::cli
