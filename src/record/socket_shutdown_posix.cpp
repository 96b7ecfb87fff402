/*
 * Shuts both directions with the POSIX call, ignoring its result.
 */
#include <sys/socket.h>

#include "record/socket_shutdown.h"

namespace pw::record {

void ShutDownSocket(qintptr socket) { ::shutdown(static_cast<int>(socket), SHUT_RDWR); }

}  // namespace pw::record
