#pragma once
// What a settings window is given of the main window when it is created: the
// one link, where messages go, and the port and dealer password as they are at
// the moment of asking. No window reaches another through a global.

#include <QString>
#include <functional>

#include "link/link.h"
#include "link/messages.h"

namespace pw {

class WindowRecord;

struct PageContext {
  Link* link = nullptr;
  MessageSink* messages = nullptr;
  std::function<QString()> port;            // the text of the main window's ComboBox1
  std::function<QString()> dealerPassword;  // the text of the main window's Edit1
  WindowRecord* record = nullptr;           // where exchanges are recorded; may be null
};

}  // namespace pw
