#pragma once
// The production MessageSink: a modal box titled "写码" with one "确定" button,
// over whichever window is active, so a page's message sits on its own window.

#include "link/messages.h"

namespace pw {

inline const QString kMessageTitle = QStringLiteral("写码");

class MessageBoxSink : public MessageSink {
 public:
  void show(const QString& text) override;
};

}  // namespace pw
