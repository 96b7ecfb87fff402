#pragma once
// Typing rule of both password fields: up to six digits and ASCII letters;
// Enter hands the focus to the new password.

#include "pages/common/key_rules.h"
#include "pages/common/refusal.h"
#include "pages/dealer/dealer_region.h"

namespace pw::dealer {

KeyDecision PasswordKey(const QString& text, const QString& selected, const QString& typed);

// A new password that was not typed, by the rule above: up to six digits and
// ASCII letters, so that the main window can type it to log in.
MaybeRefusal ValueRulesRefusal(const DealerValues& v);

}  // namespace pw::dealer
