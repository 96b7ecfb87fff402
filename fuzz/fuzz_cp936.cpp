// Code page 936 both ways: any bytes a radio holds survive display and
// write-back unchanged, and any text that encodes decodes to itself.
#include <cstdlib>

#include "fuzz_input.h"
#include "link/cp936.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pw;
  const QByteArray bytes = fuzz::Input(data, size).rest();
  const QString shown = cp936::decode(bytes);
  const auto back = cp936::encode(shown);
  if (!back || *back != bytes) std::abort();

  // The same bytes read as UTF-16 text a user might paste.
  const QString typed = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
  if (const auto encoded = cp936::encode(typed)) {
    if (cp936::decode(*encoded) != typed) std::abort();
  }
  return 0;
}
