// The trace's masking over any sequence of frames sent and bytes received:
// every byte is accounted for (shown in hex or as "**"), nothing crashes.
#include <cstdlib>

#include "fuzz_input.h"
#include "programming/link/trace_mask.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pw;
  fuzz::Input in(data, size);
  programming::TraceMask mask;
  while (!in.empty()) {
    const bool sent = in.byte() & 1;
    const QByteArray bytes = in.piece(80);
    const QString line = sent ? mask.sent(bytes) : mask.received(bytes);
    // "XX" per byte, separated by single blanks.
    const qsizetype expected = bytes.isEmpty() ? 0 : bytes.size() * 3 - 1;
    if (line.size() != expected) std::abort();
  }
  return 0;
}
