/*
 * Lets Enter click the push button that has the focus, through one event filter shared by the
 * window's buttons.
 */
#include "windows/enter_key.h"

#include <QKeyEvent>
#include <QPushButton>

namespace pw {
namespace {

class EnterPresses : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // The Enter of the number pad carries KeypadModifier, so that one is allowed; Ctrl, Shift or
    // Alt with Enter is not.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button) return false;
    // A held key presses once.
    if (!key->isAutoRepeat() && button->isEnabled()) button->click();
    // Swallowed even when nothing was clicked; otherwise the button's own Enter handling could
    // click it again.
    return true;
  }
};

}  // namespace

void PressButtonsOnEnter(QWidget* window) {
  auto* filter = new EnterPresses(window);
  for (QPushButton* button : window->findChildren<QPushButton*>()) button->installEventFilter(filter);
}

}  // namespace pw
