#include "pages/apn/apn_input.h"

#include "pages/apn/apn_region.h"

namespace pw::apn {
namespace {

KeyDecision LimitedKey(const QString& text, const QString& selected, const QString& typed,
                       int limit, bool focusWhenFull) {
  if (typed == QString(kBackspaceChar)) return {KeyAction::Accept, false};
  const int bytes = TypedBytes(text);
  const int selectedBytes = TypedBytes(selected);
  const int typedBytes = TypedBytes(typed);
  // A two-byte character with one byte left would be cut in half by the radio:
  // a key that would carry the text past the limit is refused whole.
  const bool crosses = bytes - selectedBytes + typedBytes > limit && typedBytes > selectedBytes;
  if (selectedBytes >= 1 && selectedBytes <= limit)
    return {crosses ? KeyAction::Swallow : KeyAction::Accept, false};
  if (bytes >= limit) return {KeyAction::Swallow, focusWhenFull};
  return {crosses ? KeyAction::Swallow : KeyAction::Accept, false};
}

}  // namespace

KeyDecision NameKey(const QString& text, const QString& selected, const QString& typed) {
  return LimitedKey(text, selected, typed, kNameMaxBytes, true);
}

KeyDecision PasswordKey(const QString& text, const QString& selected, const QString& typed) {
  return LimitedKey(text, selected, typed, kPasswordMaxBytes, false);
}

}  // namespace pw::apn
