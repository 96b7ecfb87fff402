#include "pages/boot/boot_input.h"

#include "pages/common/value_rules.h"

namespace pw::boot {

MaybeRefusal ValueRulesRefusal(const BootValues& v) {
  return FirstRefusal({
      [&] { return NoControlCharacters(QStringLiteral("开机信息1"), v.message1); },
      [&] { return NoControlCharacters(QStringLiteral("开机信息2"), v.message2); },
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
