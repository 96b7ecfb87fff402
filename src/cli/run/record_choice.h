#pragma once
// The programming record as the command line chooses it: the --history URL,
// POCWRITER_HISTORY_URL, the setting history/url, else the SQLite file in
// the user's data folder; and what it says at the end when it was not kept.

#include <memory>
#include <variant>

#include "cli/command_line.h"
#include "cli/io.h"
#include "cli/programming_names.h"
#include "programming/run/record_keeper.h"
#include "record/location_choice.h"

namespace pw::cli {

// Where the command line looks for its record: --history, the environment,
// the settings, the user's file.
record::LocationSources RecordSources(const CommandLine& cl, Io& io);

// The record the command keeps (RecordKeeper::Choose), from the command
// line, the environment and the settings.
std::variant<std::unique_ptr<RecordKeeper>, RecordRefusal> ChooseRecord(
    const CommandLine& cl, Io& io, RecordKeeper::Purpose purpose = RecordKeeper::Purpose::Keep);

// Says once that the record was not kept, and returns the code the command
// ends with (RecordKeeper::finish).
int FinishRecord(const RecordKeeper& keeper, Io& io, int code);

}  // namespace pw::cli
