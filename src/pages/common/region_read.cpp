#include "pages/common/region_read.h"

#include "link/frames.h"
#include "pages/common/dealer_login.h"

namespace pw {

Outcome ReadRegion(Link& link, MessageSink& messages, const QString& port,
                   const std::function<QString()>& dealerPassword, const RegionRead& read,
                   const std::function<void(const QByteArray& reply)>& show) {
  // A refused read leaves the buttons as they are: the link is taken only after.
  const QString first = dealerPassword();
  if (port.isEmpty() || first.isEmpty()) {
    messages.show(msg::kReadNeedsPassword);
    return Outcome::Refused;
  }
  if (!AllEncodable(messages, [&] { DealerLogin(first); })) return Outcome::Refused;
  ExchangeLock lock(link);
  if (!lock.held()) return Outcome::Busy;

  link.clearReply();
  link.setDeviceName(ResolvePortName(port));
  Protocol protocol(link);

  return RunAttempts(link, messages, 3, [&](int attempt) {
    const bool last = attempt == 3;
    if (!protocol.EnterProgrammingMode(DealerLogin(dealerPassword()), read.login))
      return LoginRefused(link, messages, last);
    if (read.afterLogin) read.afterLogin(protocol);

    const QByteArray reply = protocol.ReadFrame(read.address, read.count, read.waitMs);
    if (reply.size() != frames::ReadReplyLength(read.count))
      return CheckFailed(link, messages, last, msg::kReadFailed);
    if (show) show(reply);
    return Succeeded(link, messages, msg::kReadOk);
  });
}

}  // namespace pw
