#pragma once
// Typing rules of the APN fields. Limits are cp936 byte counts of the radio's
// fields: 31 for the name, 15 for the password.

#include "pages/apn/apn_region.h"
#include "pages/common/key_rules.h"
#include "pages/common/refusal.h"

namespace pw::apn {

// t1: typing stops at 31 bytes and the next key hands the focus to t2.
KeyDecision NameKey(const QString& text, const QString& selected, const QString& typed);
// t2: typing stops at 15 bytes; the focus stays.
KeyDecision PasswordKey(const QString& text, const QString& selected, const QString& typed);

// Whole values that were not typed: no control character, and each within the
// bytes its field takes.
MaybeRefusal ValueRulesRefusal(const ApnValues& v);

}  // namespace pw::apn
