#include "windows/key_filter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace pw {

QString TypedText(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Backspace:
      return QString(kBackspaceChar);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QString(kReturnChar);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
      return QString();
    default:
      break;
  }
  // Ctrl+letter is an editing command (copy, paste, select all), not typing;
  // AltGr arrives as Ctrl+Alt on Windows and does type.
  const Qt::KeyboardModifiers mods = event.modifiers();
  if ((mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier))
    return QString();
  const QString text = event.text();
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return QString();
  return text;
}

namespace {
// A field the rules hand the focus to selects its whole text, as it does when
// tabbed into, so the next key replaces what it holds.
void MoveFocusTo(QWidget* next) {
  next->setFocus(Qt::TabFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(next)) edit->selectAll();
}
}  // namespace

KeyFilter::KeyFilter(QLineEdit* edit, KeyRule rule, QWidget* next)
    : QObject(edit), edit_(edit), rule_(std::move(rule)), next_(next) {
  edit_->installEventFilter(this);
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_) return false;

  if (event->type() == QEvent::KeyPress) {
    const QString typed = TypedText(*static_cast<QKeyEvent*>(event));
    if (typed.isEmpty()) return false;
    const KeyDecision d = rule_(edit_->text(), edit_->selectedText(), typed);
    if (d.moveFocus && next_) MoveFocusTo(next_);
    switch (d.action) {
      case KeyAction::Accept:
        return false;  // delivered to the edit, which still is the receiver
      case KeyAction::Swallow:
        return true;
      case KeyAction::Backspace:
        edit_->backspace();
        return true;
    }
  }

  if (event->type() == QEvent::InputMethod) {
    auto* im = static_cast<QInputMethodEvent*>(event);
    if (im->commitString().isEmpty()) return false;
    const KeyDecision d = rule_(edit_->text(), edit_->selectedText(), im->commitString());
    if (d.action != KeyAction::Accept) {
      // Keep the event so the composition ends, but commit nothing.
      im->setCommitString(QString());
      if (d.action == KeyAction::Backspace) edit_->backspace();
    }
    if (d.moveFocus && next_) MoveFocusTo(next_);
    return false;
  }
  return false;
}

}  // namespace pw
