// A batch plan of any bytes, in any encoding: parsed or refused with a
// message, never a crash.
#include "fuzz_input.h"
#include "programming/files/csv.h"
#include "programming/files/plan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pw::programming;
  const QByteArray bytes = pw::fuzz::Input(data, size).rest();
  const QString text = DecodeCsvText(bytes);
  ParseCsv(text);
  ParsePlan(text);
  return 0;
}
