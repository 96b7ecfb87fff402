#include "pages/boot/boot_input.h"

#include "pages/boot/boot_description.h"
#include "pages/common/value_rules.h"

namespace pw::boot {

MaybeRefusal ValueRulesRefusal(const BootValues& v) {
  return FirstRefusal({
      [&] { return NoControlCharacters(fields::Message1().caption, v.message1); },
      [&] { return NoControlCharacters(fields::Message2().caption, v.message2); },
      // Each message on its own, so that one given alone is judged before the
      // other is read from the radio.
      [&] {
        return EncodingRefusal([&] {
          Message1Data(v);
          Message2Data(v);
        });
      },
  });
}

}  // namespace pw::boot
