#pragma once
// Start-up: the application titled "写码", its six windows, the main one shown.

#include <functional>

class QApplication;
class QWidget;

namespace pw::app {

// Runs pocwriter in `app` until its main window closes. `shown`, when given,
// sees the main window right after it was shown (the start-up benchmark ends
// the program at its first paint).
int RunPocwriter(QApplication& app, const std::function<void(QWidget*)>& shown = {});

}  // namespace pw::app
