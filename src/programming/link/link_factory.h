#pragma once
// Makes the link for one port. Called on the thread that will use the link:
// each port of a batch has a thread, a link and an event loop of its own.

#include <QString>
#include <functional>
#include <memory>

#include "link/link.h"
#include "link/timing.h"

namespace pw::programming {

using LinkFactory = std::function<std::unique_ptr<Link>(const QString& port)>;

// Every link of `links` made with `timing`.
LinkFactory WithTiming(LinkFactory links, Timing timing);

}  // namespace pw::programming
