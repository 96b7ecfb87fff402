/*
 * ByteLimitedKey weighs the text, the selection and the key in cp936 bytes through TypedBytes, and
 * the two character tests share one digit check.
 */
#include "pages/common/key_rules.h"

#include "link/text_field.h"

namespace pw {

int TypedBytes(const QString& text) {
  const int bytes = Cp936Length(text);
  // A negative length means there is no cp936 form to measure, so the loop below estimates it.
  if (bytes >= 0) return bytes;
  int count = 0;
  for (const QChar c : text) count += c.unicode() < 0x80 ? 1 : 2;
  return count;
}

KeyDecision ByteLimitedKey(const QString& text, const QString& selected, const QString& typed,
                           int limit, bool focusWhenFull) {
  if (typed == QString(kBackspaceChar)) return {KeyAction::Accept, false};
  const int bytes = TypedBytes(text);
  const int selectedBytes = TypedBytes(selected);
  // The second condition lets a text already over the limit shrink or keep its size when a
  // selection is replaced.
  const int typedBytes = TypedBytes(typed);
  // The radio would keep half of a two-byte character.
  const bool crosses = bytes - selectedBytes + typedBytes > limit && typedBytes > selectedBytes;
  // Tested before the full-field check because a selection makes room: with limit 6, 6 bytes held
  // and 2 selected, a two-byte key gives 6 - 2 + 2 = 6 and goes in.
  if (selectedBytes >= 1 && selectedBytes <= limit)
    return {crosses ? KeyAction::Swallow : KeyAction::Accept, false};
  if (bytes >= limit) return {KeyAction::Swallow, focusWhenFull};
  return {crosses ? KeyAction::Swallow : KeyAction::Accept, false};
}

bool AllDigits(const QString& typed) {
  if (typed.isEmpty()) return false;
  for (const QChar c : typed)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

bool AllDigitsOrLetters(const QString& typed) {
  if (typed.isEmpty()) return false;
  for (const QChar c : typed) {
    const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    if (!letter && !AllDigits(QString(c))) return false;
  }
  return true;
}

}  // namespace pw
