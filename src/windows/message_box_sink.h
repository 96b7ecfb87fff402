#pragma once
// The program's one message box: modal, titled "写码", with one "确定" button.
// MessageBoxSink is the production MessageSink built on it.

#include "link/messages.h"

class QWidget;

namespace pw {

inline const QString kMessageTitle = QStringLiteral("写码");

// Over `parent`; without one, over whichever window is active, so a page's
// message sits on its own window. Returns when the box is closed.
void ShowMessageBox(const QString& text, QWidget* parent = nullptr);

// At least this wide, so that the title bar shows "写码" whole.
int MessageBoxMinimumWidth(const QWidget& box);

class MessageBoxSink : public MessageSink {
 public:
  void show(const QString& text) override { ShowMessageBox(text); }
};

}  // namespace pw
