#pragma once
// The typing rules of the windows' fields as checks over a whole value, for
// values that arrive without being typed (options, files, profiles, plans):
// such a value obeys the rules of the field it belongs to, or is refused
// naming the field. Pure.

#include <QString>

#include "pages/common/refusal.h"

namespace pw {

// A control character (C0, DEL, C1) never reaches a field by typing; on the
// radio's screen or in a server's account table it is damage, not data.
bool HasControlCharacter(const QString& text);

// Invalid naming `label`, with the window's rule said in `rule`.
Refusal InvalidValue(const QString& label, const QString& rule);

// The checks a value may fail, in the order they are tried; each is skipped
// for an empty text (whether a field may be empty is the page's refusal).
MaybeRefusal NoControlCharacters(const QString& label, const QString& text);
// Only ASCII digits and letters, at most `maxChars` of them.
MaybeRefusal DigitsOrLettersUpTo(const QString& label, const QString& text, int maxChars);
// Only ASCII digits, at most `maxChars` of them.
MaybeRefusal DigitsUpTo(const QString& label, const QString& text, int maxChars);
// At most `maxBytes` bytes of code page 936.
MaybeRefusal BytesUpTo(const QString& label, const QString& text, int maxBytes);

}  // namespace pw
