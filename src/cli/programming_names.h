#pragma once
// The command line speaks of the core's values, files and runs (Profile,
// Session, RecordKeeper, ...) by their short names.

namespace pw::programming {}

namespace pw::cli {
using namespace pw::programming;
}  // namespace pw::cli
