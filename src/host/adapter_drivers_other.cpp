// Linux has no problem codes: a cable whose driver is missing there shows as
// a USB device without a tty, which `doctor` does not need to look for (the
// kernel carries the drivers of every cable it knows).
#include <QtGlobal>
#ifndef Q_OS_WIN

#include "host/adapter_drivers.h"

namespace pw::host {

QList<PnpDevice> ReadPnpDevices() { return {}; }

}  // namespace pw::host

#endif  // Q_OS_WIN
