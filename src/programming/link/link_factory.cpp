/*
 * Wraps a link factory so that each link it makes has its timing set before the caller receives
 * it.
 */
#include "programming/link/link_factory.h"

namespace pw::programming {

LinkFactory WithTiming(LinkFactory links, Timing timing) {
  return [links = std::move(links), timing](const QString& port) {
    std::unique_ptr<Link> link = links(port);
    link->setTiming(timing);
    return link;
  };
}

}  // namespace pw::programming
