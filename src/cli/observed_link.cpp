/*
 * Passes the inner link's signals on as its own and adds signals around opening and closing. A
 * failed open is announced and then rethrown, so callers still handle LinkError themselves.
 */
#include "cli/observed_link.h"

namespace pw::cli {

ObservedLink::ObservedLink(std::unique_ptr<Link> inner, QObject* parent)
    : Link(parent), inner_(std::move(inner)) {
  connect(inner_.get(), &Link::sent, this, &Link::sent);
  connect(inner_.get(), &Link::received, this, &Link::received);
  connect(inner_.get(), &Link::hungUp, this, &Link::hungUp);
}

ObservedLink::~ObservedLink() = default;

void ObservedLink::open() {
  try {
    inner_->open();
  } catch (const LinkError& error) {
    emit openFailed(error.reason());
    throw;
  }
  emit opened();
}

void ObservedLink::close() {
  // Asked before closing, so that closing a link that is not open emits nothing.
  const bool wasOpen = inner_->isOpen();
  inner_->close();
  if (wasOpen) emit closed();
}

}  // namespace pw::cli
