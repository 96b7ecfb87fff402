#pragma once
// Ends a connection's traffic both ways without closing its descriptor (the
// driver still owns it): a read waiting on it returns at once.

#include <QtGlobal>

namespace pw::record {

void ShutDownSocket(qintptr socket);

}  // namespace pw::record
