#pragma once
// The boot message window takes any character up to the radio's 18 bytes
// (judged when written); a value that was not typed must in addition hold no
// control character, which no key puts into a field.

#include "pages/boot/boot_region.h"
#include "pages/common/refusal.h"

namespace pw::boot {

MaybeRefusal ValueRulesRefusal(const BootValues& v);

}  // namespace pw::boot
