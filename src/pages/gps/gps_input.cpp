/*
 * Decides key by key what the GPS fields accept, and checks whole values against the same length
 * limits. Each key function looks at the field's text, its selection and the typed key, and
 * returns an action with a flag that hands the focus on. Nothing is stored between calls, so the
 * caller has to apply the decision.
 */
#include "pages/gps/gps_input.h"

#include "pages/common/value_rules.h"
#include "pages/gps/gps_description.h"

namespace pw::gps {
namespace {

constexpr int kAddressTypingLimit = 25;
constexpr int kPortTypingLimit = 5;
constexpr int kIdTypingLimit = 12;

const QString kBackspace(kBackspaceChar);
const QString kReturn(kReturnChar);
const QString kDot(QStringLiteral("."));

// A selection longer than the limit counts as none, and the key then falls under the ordinary
// rules.
bool HasSelection(const QString& selected, int limit) {
  const int bytes = TypedBytes(selected);
  return bytes >= 1 && bytes <= limit;
}

// With a selection, the keys the field takes replace it; any other key
// deletes it.
KeyDecision OverSelection(const QString& typed) {
  if (typed == kBackspace || typed == kReturn || typed == kDot || AllDigits(typed))
    return {KeyAction::Accept, false};
  return {KeyAction::Backspace, false};
}

// The limit is in bytes: with 5, "1234" takes one more digit (4 + 1), while "12345" does not (5 +
// 1 = 6).
bool Fits(const QString& text, const QString& typed, int limit) {
  return TypedBytes(text) + TypedBytes(typed) <= limit;
}

}  // namespace

KeyDecision AddressKey(const QString& text, const QString& selected, const QString& typed) {
  return ByteLimitedKey(text, selected, typed, kAddressTypingLimit, true);
}

KeyDecision PortKey(const QString& text, const QString& selected, const QString& typed) {
  // Tested before the length, since a full field must still take a digit that replaces its
  // selection.
  if (HasSelection(selected, kPortTypingLimit)) return OverSelection(typed);
  if (typed == kBackspace) return {KeyAction::Accept, false};
  if (typed == kReturn) return {KeyAction::Accept, true};
  if (typed == kDot) return {KeyAction::Swallow, true};
  if (AllDigits(typed)) {
    if (Fits(text, typed, kPortTypingLimit)) return {KeyAction::Accept, false};
    return {KeyAction::Swallow, true};
  }
  return {KeyAction::Swallow, false};
}

KeyDecision IdKey(const QString& text, const QString& selected, const QString& typed) {
  if (HasSelection(selected, kIdTypingLimit)) return OverSelection(typed);
  if (typed == kBackspace || typed == kReturn) return {KeyAction::Accept, false};
  // A character that does not fit is swallowed and the focus stays, unlike the sixth digit in
  // PortKey.
  if (AllDigitsOrLetters(typed) && Fits(text, typed, kIdTypingLimit))
    return {KeyAction::Accept, false};
  return {KeyAction::Swallow, false};
}

MaybeRefusal ValueRulesRefusal(const GpsValues& v) {
  const QString address = fields::Address().caption;
  return FirstRefusal({
      [&] { return NoControlCharacters(address, v.address); },
      [&]() -> MaybeRefusal {
        // 0xFF0C is the full-width comma, refused together with the ASCII one that divides address
        // and port.
        for (const QChar c : v.address)
          if (c.isSpace() || c == QLatin1Char(',') || c == QChar(0xFF0C))
            return InvalidValue(address, QStringLiteral("不能含有空格或逗号"));
        return std::nullopt;
      },
      [&] { return BytesUpTo(address, v.address, kAddressTypingLimit); },
      [&] { return DigitsUpTo(fields::Port().caption, v.port, kPortTypingLimit); },
      [&] { return DigitsOrLettersUpTo(fields::DeviceId().caption, v.deviceId, kIdTypingLimit); },
      [&] { return DigitsOrLettersUpTo(fields::TerminalId().caption, v.terminalId, kIdTypingLimit); },
  });
}

}  // namespace pw::gps
