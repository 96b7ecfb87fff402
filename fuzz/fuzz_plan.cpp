// A batch plan of any bytes, in any encoding: parsed or refused with a
// message, never a crash.
#include "cli/files/csv.h"
#include "cli/files/plan.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pw::cli;
  const QByteArray bytes = pw::fuzz::Input(data, size).rest();
  const QString text = DecodeCsvText(bytes);
  ParseCsv(text);
  ParsePlan(text);
  return 0;
}
