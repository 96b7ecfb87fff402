#include "link/forwarding_link.h"

namespace pw {

ForwardingLink::ForwardingLink(std::unique_ptr<Link> inner, QObject* parent)
    : Link(parent), inner_(std::move(inner)) {
  // A wrapper is what exchanges are given: it runs with the timing its link was made with.
  setTiming(inner_->timing());
  connect(inner_.get(), &Link::sent, this, &Link::sent);
  connect(inner_.get(), &Link::received, this, &Link::received);
  connect(inner_.get(), &Link::arrived, this, &Link::arrived);
  connect(inner_.get(), &Link::hungUp, this, &Link::hungUp);
}

ForwardingLink::~ForwardingLink() = default;

}  // namespace pw
