#include "windows/typed_key.h"

#include <QKeyEvent>

#include "pages/common/key_rules.h"

namespace pw {

QString TypedText(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Backspace:
      return QString(kBackspaceChar);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QString(kReturnChar);
    default:
      break;
  }
  // The test QLineEdit applies before inserting a key's text. Formatting
  // characters (ZWNJ and the like) are typed with Ctrl+Shift on some layouts;
  // otherwise Ctrl and Ctrl+Shift make a shortcut, while AltGr (Ctrl+Alt on
  // Windows) still types.
  const QString text = event.text();
  if (text.isEmpty()) return QString();
  const QChar c = text.at(0);
  if (c.category() == QChar::Other_Format) return text;
  const Qt::KeyboardModifiers mods = event.modifiers();
  if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))
    return QString();
  if (c.isPrint() || c.category() == QChar::Other_PrivateUse ||
      (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()))
    return text;
  return QString();
}

}  // namespace pw
