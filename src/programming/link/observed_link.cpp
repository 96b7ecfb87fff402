/*
 * Passes open and close on to the wrapped link and emits the outcome once that call has returned
 * or thrown.
 */
#include "programming/link/observed_link.h"

namespace pw::programming {

void ObservedLink::open() {
  try {
    inner().open();
  } catch (const LinkError& error) {
    emit openFailed(error.reason());
    throw;
  }
  emit opened();
}

void ObservedLink::close() {
  // Asked before closing, so that closing a link that was not open emits nothing.
  const bool wasOpen = inner().isOpen();
  inner().close();
  if (wasOpen) emit closed();
}

}  // namespace pw::programming
