#include "pages/dealer/dealer_input.h"

#include "pages/common/value_rules.h"
#include "pages/dealer/dealer_description.h"

namespace pw::dealer {

namespace {
constexpr int kTypingLimit = 6;
}

// No rule for a selection: with six characters selected a letter is refused.
KeyDecision PasswordKey(const QString& text, const QString& /*selected*/, const QString& typed) {
  if (typed == QString(kBackspaceChar)) return {KeyAction::Accept, false};
  if (typed == QString(kReturnChar)) return {KeyAction::Accept, true};
  if (AllDigitsOrLetters(typed) && text.size() + typed.size() <= kTypingLimit)
    return {KeyAction::Accept, false};
  return {KeyAction::Swallow, false};
}

MaybeRefusal ValueRulesRefusal(const DealerValues& v) {
  return DigitsOrLettersUpTo(fields::NewPassword().caption, v.newPassword, kTypingLimit);
}

}  // namespace pw::dealer
