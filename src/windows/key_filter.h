#pragma once
// Applies a typing rule to a line edit, for every character typed into it from
// the keyboard or committed by an input method.

#include <QObject>
#include <QString>

#include "pages/common/key_rules.h"

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace pw {

// The character a key press types: backspace as "\b", Enter as "\r", printable
// text as it is; empty for keys that type nothing (arrows, Delete, Tab, Escape,
// shortcuts such as Ctrl+V).
QString TypedText(const QKeyEvent& event);

// A swallowed character never reaches the edit; moveFocus hands the keyboard
// focus to `next`.
class KeyFilter : public QObject {
 public:
  KeyFilter(QLineEdit* edit, KeyRule rule, QWidget* next = nullptr);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* edit_;
  KeyRule rule_;
  QWidget* next_;
};

}  // namespace pw
