#pragma once
#include <QStringList>
#include <functional>

#include "link/messages.h"

namespace pw::test {

// Records every message in order; an optional hook runs while the "box" is up.
class RecordingSink : public MessageSink {
 public:
  void show(const QString& text) override {
    texts.append(text);
    if (onShow) onShow(text);
  }
  QStringList texts;
  std::function<void(const QString&)> onShow;
};

}  // namespace pw::test
