#pragma once
// What the main window's fields accept from the keyboard. Pure decisions over a
// field's text, its selected text and the typed character; the window applies
// them. Lengths are byte counts of the code page 936 form, as on the radio.

#include <QChar>
#include <QString>

namespace pw::mainpage {

enum class FieldKind {
  IpNumber,         // t1..t4: digits, 3 at most, "." and Enter move on
  Account,          // t5: digits and ASCII letters, 15 at most
  AccountPassword,  // t6: digits and ASCII letters, 15 at most
  DealerPassword,   // Edit1, t7: digits and ASCII letters, 6 at most
};

inline constexpr char16_t kBackspace = 8;
inline constexpr char16_t kReturn = 13;

enum class KeyAction {
  Accept,     // the field handles the character as usual
  Refuse,     // the character is dropped
  Backspace,  // the field gets a backspace instead (deletes the selection)
};

struct KeyDecision {
  KeyAction action;
  bool focusNext;  // the focus moves on to the field's next field
  friend bool operator==(const KeyDecision& a, const KeyDecision& b) {
    return a.action == b.action && a.focusNext == b.focusNext;
  }
};

KeyDecision DecideKeyPress(FieldKind kind, const QString& text, const QString& selected,
                           QChar typed);

enum class ReleaseAction {
  Nothing,
  OutOfRange,  // tell the user, then empty the field; the focus stays
  FocusNext,   // a whole number was typed: carry on to the next field
};

// The check on every key release in an IP number field.
ReleaseAction DecideIpKeyRelease(const QString& text);

inline const QString kOutOfRangeMessage = QStringLiteral("数值应在0~255");

}  // namespace pw::mainpage
