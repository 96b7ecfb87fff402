#pragma once
// Typing rules of the GPS fields.

#include "pages/common/key_rules.h"
#include "pages/common/refusal.h"
#include "pages/gps/gps_region.h"

namespace pw::gps {

// t9, server address: any character up to 25 bytes, so that a "," and a
// five-digit port still fit the radio's 31 bytes; the next key hands the
// focus to t10.
KeyDecision AddressKey(const QString& text, const QString& selected, const QString& typed);
// t10, server port: up to five digits; Enter, "." and a sixth digit hand the focus to t11.
KeyDecision PortKey(const QString& text, const QString& selected, const QString& typed);
// t11 and t12, device ID and terminal ID: up to 12 digits and letters.
KeyDecision IdKey(const QString& text, const QString& selected, const QString& typed);

// Whole values that were not typed, by the rules above: the address without
// blanks or "," (the radio keeps address and port as one text split at the
// ","), the port in digits, the IDs in digits and letters, and no control
// character anywhere.
MaybeRefusal ValueRulesRefusal(const GpsValues& v);

}  // namespace pw::gps
