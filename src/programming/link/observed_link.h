#pragma once
// A Link that hands everything to the link it wraps and says when it opened,
// failed to open and closed, for traces.

#include "link/forwarding_link.h"

namespace pw::programming {

class ObservedLink : public ForwardingLink {
  Q_OBJECT
 public:
  using ForwardingLink::ForwardingLink;

  void open() override;
  void close() override;

 signals:
  void opened();
  void openFailed(const QString& reason);
  void closed();
};

}  // namespace pw::programming
