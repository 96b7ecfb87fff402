#pragma once
// Typing rules of the main window and the settings windows. A rule is a pure
// decision over the edit's text, its selection and what was typed; the
// windows' key filter applies it to a line edit. Rules act on typing only: a
// paste is judged when it is written.

#include <QString>
#include <functional>

namespace pw {

enum class KeyAction {
  Accept,     // the character goes into the edit
  Swallow,    // the character is dropped
  Backspace,  // the character becomes a backspace (deletes the selection)
};

struct KeyDecision {
  KeyAction action = KeyAction::Accept;
  bool moveFocus = false;  // the keyboard focus goes on to the next field

  bool operator==(const KeyDecision& o) const {
    return action == o.action && moveFocus == o.moveFocus;
  }
};

// What the rules see for the two keys that type no visible character.
inline constexpr QChar kBackspaceChar = QChar(8);
inline constexpr QChar kReturnChar = QChar(13);

using KeyRule = std::function<KeyDecision(const QString& text, const QString& selected,
                                          const QString& typed)>;

// Some fields judge their text once more when a key is let go, for limits a
// single key cannot be judged against (a number is whole only when typed).
struct ReleaseDecision {
  QString refusal;  // when set: told to the user, then the field is emptied
  bool moveFocus = false;

  bool operator==(const ReleaseDecision& o) const {
    return refusal == o.refusal && moveFocus == o.moveFocus;
  }
};

using ReleaseRule = std::function<ReleaseDecision(const QString& text)>;

// Bytes of the cp936 form. A character cp936 cannot hold counts two, so a
// limit is never underestimated; such a text is refused when it is written.
int TypedBytes(const QString& text);

// A field limited to `limit` bytes: a selection of 1..limit bytes is replaced
// by the key, backspace always works, a full field swallows the key (and hands
// the focus on when focusWhenFull), and a key that would carry the text past
// the limit (a two-byte character with one byte left) is refused whole.
KeyDecision ByteLimitedKey(const QString& text, const QString& selected, const QString& typed,
                           int limit, bool focusWhenFull);

// Every character of `typed` is an ASCII digit / an ASCII digit or letter.
bool AllDigits(const QString& typed);
bool AllDigitsOrLetters(const QString& typed);

}  // namespace pw
