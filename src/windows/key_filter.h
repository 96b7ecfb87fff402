#pragma once
// Applies a typing rule to a line edit, for every character typed into it from
// the keyboard or committed by an input method, and optionally a check of its
// text each time a key is let go.

#include <QObject>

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

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool keyPress(const QString& typed);
  void inputMethod(QEvent* event);
  void keyRelease();
  void moveFocus();

  QLineEdit* edit_;
  KeyRule rule_;
  QWidget* next_;
  ReleaseRule release_;
  MessageSink* messages_ = nullptr;
};

}  // namespace pw
