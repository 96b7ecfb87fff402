#pragma once
// Runs work once a window has been painted for the first time, so that it
// does not hold back what the user sees first.

#include <functional>

class QWidget;

namespace pw::app {

// `work` runs from the event loop after the first paint of `window`, or after
// `latest` ms if the window is never painted (shown minimised, say).
void AfterFirstPaint(QWidget* window, std::function<void()> work, int latest = 1000);

}  // namespace pw::app
