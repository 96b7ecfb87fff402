/*
 * Extends the reason of an in-use open failure with the programs found to have the port open,
 * leaving out the one the error already names. Other failures pass through untouched.
 */
#include "cli/link/holder_naming_link.h"

#include "host/ports/port_holders.h"

namespace pw::cli {

HolderNamingLink::HolderNamingLink(std::unique_ptr<Link> inner, host::SystemPaths paths)
    : ForwardingLink(std::move(inner)), paths_(std::move(paths)) {}

void HolderNamingLink::open() {
  try {
    inner().open();
  } catch (const LinkError& error) {
    if (error.cause() != OpenFailure::InUse) throw;
    QList<host::PortHolder> holders = host::FindPortHolders(inner().deviceName(), paths_);
    // The holder the port's lock file names is in the reason already.
    if (const auto& named = error.lockHolder())
      holders.removeIf([&](const host::PortHolder& h) { return h.pid == named->pid; });
    // Also reached when the lock's holder was the only one found: with holder 812 and found 812
    // and 900, just 900 is added; with 812 alone, the original error is rethrown.
    if (holders.isEmpty()) throw;
    const QString label = error.lockHolder() ? QStringLiteral("；同时打开它的程序：") : QStringLiteral("；占用它的程序：");
    throw LinkError(error.cause(), error.reason() + label + host::DescribeHolders(holders), error.lockHolder());
  }
}

LinkFactory NamingHolders(LinkFactory links, host::SystemPaths paths) {
  return [links = std::move(links), paths = std::move(paths)](const QString& port) -> std::unique_ptr<Link> {
    return std::make_unique<HolderNamingLink>(links(port), paths);
  };
}

}  // namespace pw::cli
