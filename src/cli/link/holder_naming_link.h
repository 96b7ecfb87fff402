#pragma once
// A Link that, when its port is held by another program, names that program in
// the reason it gives (where the system tells), so that the user knows what to
// close. Everything else goes to the link it wraps.

#include <memory>

#include "cli/programming_names.h"
#include "host/system_paths.h"
#include "link/forwarding_link.h"
#include "programming/link/link_factory.h"

namespace pw::cli {

class HolderNamingLink : public ForwardingLink {
  Q_OBJECT
 public:
  HolderNamingLink(std::unique_ptr<Link> inner, host::SystemPaths paths);

  void open() override;

 private:
  host::SystemPaths paths_;
};

// Every link of `links` wrapped so.
LinkFactory NamingHolders(LinkFactory links, host::SystemPaths paths);

}  // namespace pw::cli
