#include "link/forwarding_link.h"

namespace pw {

ForwardingLink::ForwardingLink(std::unique_ptr<Link> inner, QObject* parent)
    : Link(parent), inner_(std::move(inner)) {
  connect(inner_.get(), &Link::sent, this, &Link::sent);
  connect(inner_.get(), &Link::received, this, &Link::received);
  connect(inner_.get(), &Link::hungUp, this, &Link::hungUp);
}

ForwardingLink::~ForwardingLink() = default;

}  // namespace pw
