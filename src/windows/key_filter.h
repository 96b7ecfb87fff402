#pragma once
// Applies a typing rule to a line edit, for every character typed into it from
// the keyboard or committed by an input method, and optionally a check of its
// text each time a key is let go.

#include <QChar>
#include <QObject>
#include <QString>

#include "pages/common/key_rules.h"

class QLineEdit;
class QWidget;

namespace pw {

class MessageSink;

// A swallowed character never reaches the edit; moveFocus hands the keyboard
// focus to `next`, whose text is then selected as when tabbed into. The filter
// belongs to the edit.
class KeyFilter : public QObject {
 public:
  KeyFilter(QLineEdit* edit, KeyRule rule, QWidget* next = nullptr);

  // A refusal is shown through `messages` before the edit is emptied.
  void setReleaseRule(ReleaseRule rule, MessageSink* messages);
  // When the release rule hands the focus on by itself, `separator` typed as
  // the very next key is dropped in `next` and moves nothing: the user typed
  // it to end the number the field had already ended for them.
  void dropSeparatorAfterMovingOn(QChar separator) { separator_ = separator; }
  // The text the field shows until typed into (an IP number's "0"): the first
  // character typed after the field gets the focus replaces it, wherever a
  // click left the caret, instead of joining it.
  void setStandIn(const QString& text) { standIn_ = text; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool keyPress(const QString& typed, bool fresh);
  void inputMethod(QEvent* event);
  void keyRelease();
  // byItself: the release rule moved on, not a key the user typed for it.
  void moveFocus(bool byItself);
  bool TypesOverStandIn(const QString& typed) const;
  static KeyFilter* FilterOf(QWidget* widget);

  QLineEdit* edit_;
  KeyRule rule_;
  QWidget* next_;
  ReleaseRule release_;
  MessageSink* messages_ = nullptr;
  QChar separator_;
  QString standIn_;
  // Set in this field by the one before when it moved the focus on by itself,
  // until the next key.
  QChar dropNext_;
  // The key whose press was dropped: its release judges nothing either.
  int droppedKey_ = 0;
  // No key typed since the field got the focus.
  bool fresh_ = false;
};

}  // namespace pw
