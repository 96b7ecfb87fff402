// pocwriter-cli ports: the serial ports, as the main window lists them.
#include "cli/commands/commands.h"

#include "cli/exit_codes.h"
#include "host/ports/port_order.h"

namespace pw::cli {

int Ports(const CommandLine& cl, Io& io) {
  for (const QString& port : host::ArrangePorts({}, io.systemPorts(), cl.extraPorts))
    io.out(port + QLatin1Char('\n'));
  return kExitOk;
}

}  // namespace pw::cli
