// Which key events the key filter sees as typing, and what they type.
#include "windows/typed_key.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "app/qt_print.h"
#include "pages/common/key_rules.h"

namespace pw {
namespace {

// One key event and what TypedText must make of it. An empty typed field means the key counts as
// no typing and passes the filter unjudged; name only labels a failure.
struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers mods;
  QString text;
  QString typed;
};

const QString kZwnj(QChar(0x200C));
// Four UTF-8 bytes become two QChars, so left(1) in the table below cuts the pair and leaves the
// high surrogate alone.
const QString kGrin = QString::fromUtf8("\xF0\x9F\x98\x80");  // outside the BMP: a surrogate pair

// Ctrl alone turns a letter into a shortcut even when its text is printable ("b" types nothing),
// while Ctrl with Alt still types "@", as AltGr does. Ctrl on a keypad digit and Ctrl+Shift on a
// format character type as well. Both tests run over this table, so a new row must hold for a real
// QLineEdit too.
const KeyCase kCases[] = {
    {"digit", Qt::Key_5, Qt::NoModifier, "5", "5"},
    {"shifted letter", Qt::Key_A, Qt::ShiftModifier, "A", "A"},
    {"keypad digit", Qt::Key_7, Qt::KeypadModifier, "7", "7"},
    {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", QString(kBackspaceChar)},
    {"return", Qt::Key_Return, Qt::NoModifier, "\r", QString(kReturnChar)},
    {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", QString(kReturnChar)},
    {"space", Qt::Key_Space, Qt::NoModifier, " ", " "},
    {"chinese character", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("中"), QStringLiteral("中")},
    {"altgr at sign", Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, "@", "@"},
    {"alt letter", Qt::Key_A, Qt::AltModifier, "a", "a"},
    {"meta letter", Qt::Key_A, Qt::MetaModifier, "a", "a"},
    {"ctrl keypad digit", Qt::Key_7, Qt::ControlModifier | Qt::KeypadModifier, "7", "7"},
    {"ctrl+shift format character", Qt::Key_unknown, Qt::ControlModifier | Qt::ShiftModifier,
     kZwnj, kZwnj},
    {"private use character", Qt::Key_unknown, Qt::NoModifier, QString(QChar(0xE000)),
     QString(QChar(0xE000))},
    {"character outside the BMP, whole", Qt::Key_unknown, Qt::NoModifier, kGrin, kGrin},
    {"lone high surrogate", Qt::Key_unknown, Qt::NoModifier, kGrin.left(1), ""},
    {"paste shortcut", Qt::Key_V, Qt::ControlModifier, "\x16", ""},
    {"ctrl letter with a printable text", Qt::Key_B, Qt::ControlModifier, "b", ""},
    {"ctrl+shift shortcut", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Z", ""},
    {"tab", Qt::Key_Tab, Qt::NoModifier, "\t", ""},
    {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", ""},
    {"delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", ""},
    {"left arrow", Qt::Key_Left, Qt::NoModifier, "", ""},
    {"shift alone", Qt::Key_Shift, Qt::ShiftModifier, "", ""},
};

TEST(TypedText, TypingIsWhatAnEditWouldInsertPlusBackspaceAndEnter) {
  for (const KeyCase& c : kCases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.mods, c.text);
    EXPECT_EQ(TypedText(event), c.typed) << c.name;
  }
}

// A key the filter lets pass unjudged must not change the edit, or a rule
// could be typed around.
TEST(TypedText, EveryKeyThatChangesAnEditIsTyping) {
  // The table holds Ctrl+V, which a QLineEdit acts on. With an empty clipboard it inserts nothing,
  // in step with the empty typed text; left-over text would change the edit and fail that row.
  QGuiApplication::clipboard()->clear();
  for (const KeyCase& c : kCases) {
    if (c.key == Qt::Key_Return || c.key == Qt::Key_Enter) continue;  // types nothing visible
    // A new edit for each row, with "x" in it and the cursor at the end: Backspace has something
    // to remove and shows as a change, while Delete and Left alter nothing.
    QLineEdit edit("x");
    QKeyEvent event(QEvent::KeyPress, c.key, c.mods, c.text);
    QCoreApplication::sendEvent(&edit, &event);
    // The two sides must agree both ways: a key that changes the edit is reported as typing, and
    // one reported as typing changes the edit.
    EXPECT_EQ(edit.text() != "x", !TypedText(event).isEmpty()) << c.name;
  }
}

}  // namespace
}  // namespace pw
