/*
 * Decides what a key press, a key release or a whole value may do to the main window's fields,
 * without touching a widget. A press goes through FieldKeyRule to DecideKeyPress, which hands it
 * to the rule for the field's kind. A release goes through IpNumberRelease to DecideIpKeyRelease,
 * which looks at the text as it stands by then. ValueRulesRefusal applies the same limits to whole
 * values. No state is kept between calls: each decision rests on the texts passed in.
 */
#include "pages/main/main_input.h"

#include "link/text_field.h"
#include "pages/common/value_rules.h"
#include "pages/dealer/dealer_description.h"
#include "pages/main/main_description.h"

namespace pw::mainpage {
namespace {

constexpr KeyDecision kAccept{KeyAction::Accept, false};
constexpr KeyDecision kSwallow{KeyAction::Swallow, false};
constexpr KeyDecision kDeleteSelection{KeyAction::Backspace, false};

// Texts that cp936 cannot hold reach a field only by pasting; their UTF-16
// length is as good a measure as any there.
int Bytes(const QString& text) {
  const int n = Cp936Length(text);
  return n < 0 ? int(text.size()) : n;
}

// Compares with ASCII only; QChar::isDigit would also let digits of other scripts through.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigitOrLetter(QChar c) { return IsDigit(c) || IsAsciiLetter(c); }

KeyDecision IpNumber(const QString& text, const QString& selected, QChar c) {
  // A whole selected number is being typed over: only what a number field can
  // hold replaces it; anything else just clears it.
  if (Bytes(selected) == 3) {
    // Judged before the length limit below, because the selected number is about to be replaced:
    // with "192" selected, typing 7 is accepted although the text already has three bytes.
    if (c == kBackspaceChar || c == kReturnChar || c == u'.' || IsDigit(c)) return kAccept;
    return kDeleteSelection;
  }
  if (c == kBackspaceChar) return kAccept;
  if (c == kReturnChar) return {KeyAction::Accept, true};
  if (c == u'.') return {KeyAction::Swallow, true};
  // With "19" in the field a third digit is accepted; with "192" a fourth is swallowed.
  if (IsDigit(c)) return Bytes(text) < 3 ? kAccept : kSwallow;
  return kSwallow;
}

KeyDecision Account(const QString& text, QChar c) {
  if (c == kBackspaceChar) return kAccept;
  if (c == kReturnChar) return {KeyAction::Accept, true};
  // The fifteenth character still goes in, at 14 bytes; at 15 the next one is dropped and the
  // focus moves on, as it does for Enter.
  if (IsDigitOrLetter(c)) return Bytes(text) >= 15 ? KeyDecision{KeyAction::Swallow, true} : kAccept;
  return kSwallow;
}

// The same characters and limit as Account, but here neither Enter nor a full field moves the
// focus on.
KeyDecision AccountPassword(const QString& text, QChar c) {
  if (c == kBackspaceChar || c == kReturnChar) return kAccept;
  if (IsDigitOrLetter(c)) return Bytes(text) >= 15 ? kSwallow : kAccept;
  return kSwallow;
}

KeyDecision DealerPassword(const QString& text, const QString& selected, QChar c) {
  if (Bytes(selected) == 6) {
    if (c == kBackspaceChar || c == kReturnChar || IsDigitOrLetter(c)) return kAccept;
    return kDeleteSelection;
  }
  if (c == kBackspaceChar || c == kReturnChar) return kAccept;
  if (IsDigitOrLetter(c)) return Bytes(text) >= 6 ? kSwallow : kAccept;
  return kSwallow;
}

}  // namespace

KeyDecision DecideKeyPress(FieldKind kind, const QString& text, const QString& selected,
                           QChar typed) {
  switch (kind) {
    case FieldKind::IpNumber:
      return IpNumber(text, selected, typed);
    case FieldKind::Account:
      return Account(text, typed);
    case FieldKind::AccountPassword:
      return AccountPassword(text, typed);
    case FieldKind::DealerPassword:
      return DealerPassword(text, selected, typed);
  }
  return kSwallow;
}

KeyRule FieldKeyRule(FieldKind kind) {
  return [kind](const QString& text, const QString& selected,
                const QString& typed) -> KeyDecision {
    // at(0) below needs a character, so a key that carries no text is swallowed here.
    if (typed.isEmpty()) return kSwallow;
    return DecideKeyPress(kind, text, selected, typed.at(0));
  };
}

ReleaseAction DecideIpKeyRelease(const QString& text) {
  // Shorter numbers wait for "." or Enter. Past this test and the loop, toInt sees exactly three
  // ASCII digits and cannot fail: "255" moves on, "256" is out of range, "25" does nothing.
  if (Bytes(text) != 3) return ReleaseAction::Nothing;
  // Only pasting can put three non-digits here; such a text is left as it is.
  for (QChar c : text)
    if (!IsDigit(c)) return ReleaseAction::Nothing;
  return text.toInt() > 255 ? ReleaseAction::OutOfRange : ReleaseAction::FocusNext;
}

ReleaseDecision IpNumberRelease(const QString& text) {
  switch (DecideIpKeyRelease(text)) {
    case ReleaseAction::Nothing:
      break;
    case ReleaseAction::OutOfRange:
      return {kOutOfRangeMessage, false};
    case ReleaseAction::FocusNext:
      return {QString(), true};
  }
  return {};
}

MaybeRefusal ValueRulesRefusal(const MainValues& v) {
  const QString ip = fields::Ip().caption;
  for (const QString& part : v.ip) {
    if (part.isEmpty()) continue;
    bool digits = part.size() <= 3;
    for (QChar c : part) digits = digits && IsDigit(c);
    // toInt runs only on one to three ASCII digits, so it cannot overflow: "256" is refused for
    // its value, "0001" for its length.
    if (!digits || part.toInt() > 255)
      return InvalidValue(ip, QStringLiteral("应是四个0~255的数，用“.”隔开，如 192.168.1.1"));
  }
  return FirstRefusal({
      [&] { return DigitsOrLettersUpTo(fields::Account().caption, v.account, 15); },
      [&] { return DigitsOrLettersUpTo(fields::Password().caption, v.password, 15); },
      [&] {
        // Judged only when ticked; a text left over in an unticked field is no reason to refuse.
        return v.setNewDealerPassword
                   ? DigitsOrLettersUpTo(dealer::fields::NewPassword().caption, v.newDealerPassword, 6)
                   : std::nullopt;
      },
  });
}

}  // namespace pw::mainpage
