#include "windows/typed_key.h"

#include <QKeyEvent>

#include "pages/main/main_input.h"

namespace pw {

std::optional<QChar> TypedCharacter(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Backspace:
      return QChar(mainpage::kBackspace);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QChar(mainpage::kReturn);
    default:
      break;
  }
  const QString text = event.text();
  if (text.isEmpty()) return std::nullopt;
  // The same test QLineEdit applies before inserting text: Ctrl and Ctrl+Shift
  // make a shortcut, while AltGr (Ctrl+Alt on Windows) still types.
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))
    return std::nullopt;
  const QChar c = text.at(0);
  if (c.isPrint() || c.category() == QChar::Other_Format ||
      c.category() == QChar::Other_PrivateUse || c.isHighSurrogate())
    return c;
  return std::nullopt;
}

}  // namespace pw
