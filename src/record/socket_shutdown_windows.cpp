/*
 * Shuts both directions through Winsock, whose handle type is SOCKET.
 */
#include <winsock2.h>

#include "record/socket_shutdown.h"

namespace pw::record {

void ShutDownSocket(qintptr socket) { ::shutdown(static_cast<SOCKET>(socket), SD_BOTH); }

}  // namespace pw::record
