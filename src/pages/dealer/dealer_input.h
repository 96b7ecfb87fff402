#pragma once
// Typing rule of both password fields: up to six digits and ASCII letters;
// Enter hands the focus to the new password.

#include "pages/common/key_rules.h"

namespace pw::dealer {

KeyDecision PasswordKey(const QString& text, const QString& selected, const QString& typed);

}  // namespace pw::dealer
