#pragma once
// pocwriter --batch PLAN [--profile FILE]: the window "批量编程" opens at
// start with that order, beside the main window.

#include "app/start_options.h"

namespace pw {
class TForm1;
class StationWindow;
}  // namespace pw

namespace pw::app {

// The window shown with the order; null when no order was given.
StationWindow* OpenStartOrder(TForm1& form1, const StartOptions& options);

}  // namespace pw::app
