/*
 * Sits as an event filter on one line edit and turns each key press or input method commit into a
 * decision of the typing rule: let it through, swallow it or delete backwards. State carries from
 * event to event: gaining the focus sets fresh_, the preceding field's filter may set dropNext_,
 * and the next non-modifier key or commit uses up both. A key's release runs the optional release
 * rule on the text as it then stands, and only that path can set dropNext_ in the following field.
 */
#include "windows/key_filter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <utility>

#include "link/messages.h"
#include "windows/typed_key.h"

namespace pw {
namespace {

bool IsModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr;
}

}  // namespace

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
      auto* key = static_cast<QKeyEvent*>(event);
      // Shift and the like only prepare the key that follows.
      if (IsModifierKey(key->key())) return false;
      // Both are taken before the typed text is looked at, so even a key that yields no text ends
      // the wait for a separator and the fresh state.
      const QChar drop = std::exchange(dropNext_, QChar());
      const bool fresh = std::exchange(fresh_, false);
      droppedKey_ = 0;
      const QString typed = TypedText(*key);
      if (!drop.isNull() && typed == QString(drop)) {
        droppedKey_ = key->key();
        return true;
      }
      return !typed.isEmpty() && keyPress(typed, fresh);
    }
    case QEvent::InputMethod:
      inputMethod(event);
      return false;
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Held keys repeat presses, not releases.
      if (key->isAutoRepeat()) return false;
      if (droppedKey_ != 0 && key->key() == droppedKey_) {
        droppedKey_ = 0;
        return false;
      }
      if (release_) keyRelease();
      return false;
    }
    case QEvent::FocusIn:
      fresh_ = true;
      return false;
    case QEvent::FocusOut:
      // A separator still awaited is forgotten on leaving, so it cannot swallow a key after a
      // later return.
      dropNext_ = QChar();
      fresh_ = false;
      return false;
    default:
      return false;
  }
}

// True when the key is kept from the edit.
bool KeyFilter::keyPress(const QString& typed, bool fresh) {
  const KeyDecision d = rule_(edit_->text(), edit_->selectedText(), typed);
  if (d.moveFocus) moveFocus(false);
  switch (d.action) {
    case KeyAction::Accept:
      if (fresh && !d.moveFocus && TypesOverStandIn(typed)) edit_->selectAll();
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
  // An event that only updates the composition commits nothing and must leave dropNext_ and fresh_
  // for the commit that follows.
  if (im->commitString().isEmpty()) return;
  const QChar drop = std::exchange(dropNext_, QChar());
  const bool fresh = std::exchange(fresh_, false);
  if (!drop.isNull() && im->commitString() == QString(drop)) {
    im->setCommitString(QString());
    return;
  }
  const KeyDecision d = rule_(edit_->text(), edit_->selectedText(), im->commitString());
  if (d.action == KeyAction::Accept && fresh && !d.moveFocus && TypesOverStandIn(im->commitString()))
    edit_->selectAll();
  if (d.action != KeyAction::Accept) {
    // Keep the event so the composition ends, but commit nothing.
    im->setCommitString(QString());
    if (d.action == KeyAction::Backspace) edit_->backspace();
  }
  if (d.moveFocus) moveFocus(false);
}

void KeyFilter::keyRelease() {
  const ReleaseDecision d = release_(edit_->text());
  if (!d.refusal.isEmpty()) {
    if (messages_) messages_->show(d.refusal);
    edit_->clear();  // once the message is closed
  }
  if (d.moveFocus) moveFocus(true);
}

// As a Tab would: the field it lands on has its whole text selected, so the
// next key replaces what it holds.
void KeyFilter::moveFocus(bool byItself) {
  if (!next_) return;
  next_->setFocus(Qt::TabFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(next_)) edit->selectAll();
  // setFocus may not take, for instance on a disabled widget; then nothing is set there to drop.
  if (!byItself || separator_.isNull() || !next_->hasFocus()) return;
  if (KeyFilter* filter = FilterOf(next_)) filter->dropNext_ = separator_;
}

KeyFilter* KeyFilter::FilterOf(QWidget* widget) {
  // Found among the children because the constructor makes the edit the filter's parent. The class
  // has no Q_OBJECT, hence dynamic_cast and not qobject_cast.
  for (QObject* child : widget->children())
    if (auto* filter = dynamic_cast<KeyFilter*>(child)) return filter;
  return nullptr;
}

bool KeyFilter::TypesOverStandIn(const QString& typed) const {
  if (standIn_.isEmpty() || edit_->text() != standIn_ || edit_->hasSelectedText()) return false;
  // Needs non-empty text, which both callers check first.
  const QChar c = typed.at(0);
  return c != kBackspaceChar && c != kReturnChar;
}

}  // namespace pw
