#include "windows/key_filter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "link/messages.h"
#include "windows/typed_key.h"

namespace pw {

KeyFilter::KeyFilter(QLineEdit* edit, KeyRule rule, QWidget* next)
    : QObject(edit), edit_(edit), rule_(std::move(rule)), next_(next) {
  edit_->installEventFilter(this);
}

void KeyFilter::setReleaseRule(ReleaseRule rule, MessageSink* messages) {
  release_ = std::move(rule);
  messages_ = messages;
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      const QString typed = TypedText(*static_cast<QKeyEvent*>(event));
      return !typed.isEmpty() && keyPress(typed);
    }
    case QEvent::InputMethod:
      inputMethod(event);
      return false;
    case QEvent::KeyRelease:
      // Held keys repeat presses, not releases.
      if (release_ && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) keyRelease();
      return false;
    default:
      return false;
  }
}

// True when the key is kept from the edit.
bool KeyFilter::keyPress(const QString& typed) {
  const KeyDecision d = rule_(edit_->text(), edit_->selectedText(), typed);
  if (d.moveFocus) moveFocus();
  switch (d.action) {
    case KeyAction::Accept:
      return false;  // delivered to the edit, which still is the receiver
    case KeyAction::Swallow:
      return true;
    case KeyAction::Backspace:
      edit_->backspace();
      return true;
  }
  return false;
}

void KeyFilter::inputMethod(QEvent* event) {
  auto* im = static_cast<QInputMethodEvent*>(event);
  if (im->commitString().isEmpty()) return;
  const KeyDecision d = rule_(edit_->text(), edit_->selectedText(), im->commitString());
  if (d.action != KeyAction::Accept) {
    // Keep the event so the composition ends, but commit nothing.
    im->setCommitString(QString());
    if (d.action == KeyAction::Backspace) edit_->backspace();
  }
  if (d.moveFocus) moveFocus();
}

void KeyFilter::keyRelease() {
  const ReleaseDecision d = release_(edit_->text());
  if (!d.refusal.isEmpty()) {
    if (messages_) messages_->show(d.refusal);
    edit_->clear();  // once the message is closed
  }
  if (d.moveFocus) moveFocus();
}

// As a Tab would: the field it lands on has its whole text selected, so the
// next key replaces what it holds.
void KeyFilter::moveFocus() {
  if (!next_) return;
  next_->setFocus(Qt::TabFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(next_)) edit->selectAll();
}

}  // namespace pw
