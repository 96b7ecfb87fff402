#include "pages/apn/apn_exchange.h"

#include "link/frames.h"
#include "pages/common/dealer_login.h"
#include "pages/common/region_read.h"

namespace pw::apn {
namespace {

constexpr int kWaitMs = 300;  // after the login and after every frame
constexpr LoginOptions kLogin{kWaitMs, false, true};

}  // namespace

Outcome WriteApn(Link& link, MessageSink& messages, const QString& port, const ApnHooks& hooks) {
  ExchangeLock lock(link);
  if (!lock.held()) return Outcome::Busy;

  const ApnValues first = hooks.values();
  if (port.isEmpty() || first.dealerPassword.isEmpty() || first.name.isEmpty() ||
      first.password.isEmpty()) {
    messages.show(msg::kWriteNeedsFields);
    return Outcome::Refused;
  }
  // A pasted text can be longer than its field: refuse it before anything is sent.
  if (!AllEncodable(messages, [&] {
        DealerLogin(first.dealerPassword);
        NameData(first);
        PasswordData(first);
      }))
    return Outcome::Refused;

  link.clearReply();
  link.setDeviceName(ResolvePortName(port));
  Protocol protocol(link);

  return RunAttempts(link, messages, 3, [&](int attempt) {
    const bool last = attempt == 3;
    if (!protocol.EnterProgrammingMode(DealerLogin(hooks.values().dealerPassword), kLogin)) {
      return LoginRefused(link, messages, last);
    }

    // The radio's answer to the name is not judged; the password's stands for both.
    protocol.WriteFrame(kNameAddress, NameData(hooks.values()), kWaitMs);
    const QByteArray ack = protocol.WriteFrame(kPasswordAddress, PasswordData(hooks.values()), kWaitMs);
    if (!frames::IsAck(ack)) return CheckFailed(link, messages, last, msg::kWriteFailed);

    const QByteArray reply = protocol.ReadFrame(kReadAddress, kReadCount, kWaitMs);
    const bool verified = reply.size() == kReplyLength && VerifyApnReply(reply, hooks.values()).isEmpty();
    if (verified) return Succeeded(link, messages, msg::kWriteOk);
    return CheckFailed(link, messages, last, msg::kWriteFailed);
  });
}

Outcome ReadApn(Link& link, MessageSink& messages, const QString& port, const ApnHooks& hooks) {
  const RegionRead read{kReadAddress, kReadCount, kWaitMs, kLogin, {}};
  return ReadRegion(link, messages, port, [&] { return hooks.values().dealerPassword; }, read,
                    [&](const QByteArray& reply) {
                      if (hooks.show) hooks.show(ShowApnReply(reply));
                    });
}

}  // namespace pw::apn
