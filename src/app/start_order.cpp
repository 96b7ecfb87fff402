/*
 * Opens the station window with the command line's plan, if any.
 */
#include "app/start_order.h"

#include "app/tform1.h"
#include "windows/station_window.h"

namespace pw::app {

StationWindow* OpenStartOrder(TForm1& form1, const StartOptions& options) {
  if (options.batchPlan.isEmpty()) return nullptr;
  // Null when ShowStation has no window or it is another type.
  auto* station = qobject_cast<StationWindow*>(form1.ShowStation());
  if (station) station->setPlan(options.batchPlan, options.batchProfile);
  return station;
}

}  // namespace pw::app
