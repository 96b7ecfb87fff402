/*
 * Adds the programs holding a port to the error thrown when opening it fails as in use. The inner
 * link is always tried first, and holders are looked up only after that failure. NamingHolders
 * wraps a factory so that each link it makes opens this way.
 */
#include "cli/holder_naming_link.h"

#include "host/ports/port_holders.h"

namespace pw::cli {

HolderNamingLink::HolderNamingLink(std::unique_ptr<Link> inner, host::SystemPaths paths)
    : ForwardingLink(std::move(inner)), paths_(std::move(paths)) {}

void HolderNamingLink::open() {
  try {
    inner().open();
  } catch (const LinkError& error) {
    if (error.cause() != OpenFailure::InUse) throw;
    const QList<host::PortHolder> holders = host::FindPortHolders(inner().deviceName(), paths_);
    // With no holder found there is nothing to add, so the original error goes on unchanged.
    if (holders.isEmpty()) throw;
    throw LinkError(error.cause(),
                    error.reason() + QStringLiteral("；占用它的程序：") + host::DescribeHolders(holders));
  }
}

LinkFactory NamingHolders(LinkFactory links, host::SystemPaths paths) {
  return [links = std::move(links), paths = std::move(paths)](const QString& port) -> std::unique_ptr<Link> {
    return std::make_unique<HolderNamingLink>(links(port), paths);
  };
}

}  // namespace pw::cli
