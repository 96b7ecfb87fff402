/*
 * Replaces port names that need a system lookup with device paths, and refuses two names for one
 * device. Results gather in a separate list, so the command line stays unchanged when a name
 * fails.
 */
#include "cli/link/port_names.h"

#include <algorithm>

#include "cli/commands/commands.h"

namespace pw::cli {
namespace {

bool NeedsSystem(const QString& name) {
  return name.startsWith(QLatin1String("serial:")) || name.startsWith(QLatin1String("/dev/serial/"));
}

}  // namespace

std::optional<PortNamesError> ResolvePortNames(CommandLine& cl, Io& io) {
  QStringList* names = nullptr;
  QStringList single;
  if (!cl.port.isEmpty()) {
    single = {cl.port};
    names = &single;
  } else {
    names = &cl.ports;
  }
  // Plain device names alone need no lookup, so the system's ports are not listed for them.
  if (std::none_of(names->cbegin(), names->cend(), NeedsSystem)) return std::nullopt;

  const QList<host::PortIdentity> known = KnownPorts({}, io);
  const host::SystemPaths paths = io.systemPaths();
  QStringList resolved;
  for (const QString& name : *names) {
    const auto port = host::PortForName(name, known, paths);
    if (const auto* error = std::get_if<host::PortNameError>(&port))
      return PortNamesError{kExitPortError, error->message};
    const QString device = std::get<QString>(port);
    // `resolved` gains one entry per name, so its indexes match `names`: if names 0 and 2 give the
    // same device, `twice` is 0 and the message quotes both.
    const int twice = resolved.indexOf(device);
    if (twice >= 0)
      return PortNamesError{kExitUsage, QStringLiteral("%1 与 %2 是同一个串口 %3：每个串口一次只接一台对讲机")
                                            .arg(names->at(twice), name, device)};
    resolved << device;
  }
  if (names == &single) cl.port = resolved.first();
  else cl.ports = resolved;
  return std::nullopt;
}

}  // namespace pw::cli
