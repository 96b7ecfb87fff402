#pragma once
// What the record keeps of a port's device: the USB adapter's IDs, its serial
// number and its physical place, from what the system tells (port_identity).
// Reading it sends nothing on the line.

#include "host/ports/port_identity.h"
#include "record/record.h"

namespace pw::record {

Device DeviceOf(const host::PortIdentity& identity);
// The device at `port` as the system tells now; empty fields where it tells nothing.
Device DeviceOfPort(const QString& port, const host::SystemPaths& paths = {});

}  // namespace pw::record
