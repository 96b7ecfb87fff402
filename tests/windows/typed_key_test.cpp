// Which key events the filters see as typing.
#include "windows/typed_key.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include "pages/main/main_input.h"

namespace pw {
namespace {

TEST(TypedCharacter, TypingIsWhatAnEditWouldInsertPlusBackspaceAndEnter) {
  const struct {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    std::optional<QChar> expected;
  } cases[] = {
      {"digit", Qt::Key_5, Qt::NoModifier, "5", QChar(u'5')},
      {"shifted letter", Qt::Key_A, Qt::ShiftModifier, "A", QChar(u'A')},
      {"keypad digit", Qt::Key_7, Qt::KeypadModifier, "7", QChar(u'7')},
      {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", QChar(mainpage::kBackspace)},
      {"return", Qt::Key_Return, Qt::NoModifier, "\r", QChar(mainpage::kReturn)},
      {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", QChar(mainpage::kReturn)},
      {"space", Qt::Key_Space, Qt::NoModifier, " ", QChar(u' ')},
      {"altgr at sign", Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, "@", QChar(u'@')},
      {"paste shortcut", Qt::Key_V, Qt::ControlModifier, "\x16", std::nullopt},
      {"ctrl+shift shortcut", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Z",
       std::nullopt},
      {"tab", Qt::Key_Tab, Qt::NoModifier, "\t", std::nullopt},
      {"delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", std::nullopt},
      {"left arrow", Qt::Key_Left, Qt::NoModifier, "", std::nullopt},
      {"shift alone", Qt::Key_Shift, Qt::ShiftModifier, "", std::nullopt},
  };
  for (const auto& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.mods, c.text);
    EXPECT_EQ(TypedCharacter(event), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace pw
