#pragma once
// What the main window's fields accept from the keyboard. Pure decisions over a
// field's text, its selected text and the typed character; the window's key
// filters apply them. Lengths are byte counts of the code page 936 form, as on
// the radio.

#include <QChar>
#include <QString>

#include "pages/common/key_rules.h"
#include "pages/common/refusal.h"
#include "pages/main/main_region.h"

namespace pw::mainpage {

enum class FieldKind {
  IpNumber,         // t1..t4: digits, 3 at most, "." and Enter move on
  Account,          // t5: digits and ASCII letters, 15 at most
  AccountPassword,  // t6: digits and ASCII letters, 15 at most
  DealerPassword,   // Edit1, t7: digits and ASCII letters, 6 at most
};

KeyDecision DecideKeyPress(FieldKind kind, const QString& text, const QString& selected,
                           QChar typed);

// DecideKeyPress as a key filter's rule. A key types one character into these
// fields; of a longer text the first character decides, as it does for a line
// edit taking a key.
KeyRule FieldKeyRule(FieldKind kind);

enum class ReleaseAction {
  Nothing,
  OutOfRange,  // tell the user, then empty the field; the focus stays
  FocusNext,   // a whole number was typed: carry on to the next field
};

// The check on every key release in an IP number field.
ReleaseAction DecideIpKeyRelease(const QString& text);

inline const QString kOutOfRangeMessage = QStringLiteral("数值应在0~255");

// DecideIpKeyRelease as a key filter's release rule.
ReleaseDecision IpNumberRelease(const QString& text);

// The rules above over whole values that were not typed: each IP number
// 0..255 in at most three digits, the account and its password digits and
// ASCII letters up to 15, a new dealer password (when ticked) up to six, and
// no control character anywhere. Empty fields pass: WriteRefusal judges them.
MaybeRefusal ValueRulesRefusal(const MainValues& v);

}  // namespace pw::mainpage
