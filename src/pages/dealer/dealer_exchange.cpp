#include "pages/dealer/dealer_exchange.h"

#include "link/frames.h"

namespace pw::dealer {
namespace {

constexpr int kWaitMs = 400;  // after the login and after every frame
constexpr LoginOptions kLogin{kWaitMs, false, true};

}  // namespace

Outcome ChangeDealerPassword(Link& link, MessageSink& messages, const QString& port,
                             const DealerHooks& hooks) {
  const DealerValues first = hooks.values();
  if (first.oldPassword.isEmpty() || first.newPassword.isEmpty()) {
    messages.show(kNeedsPasswords);
    return Outcome::Refused;
  }
  // The region holds seven bytes: a longer (pasted) password is not sent.
  if (!AllEncodable(messages, [&] {
        LoginPassword(first);
        NewPasswordData(first);
      }))
    return Outcome::Refused;
  ExchangeLock lock(link);
  if (!lock.held()) return Outcome::Busy;

  link.clearReply();
  link.setDeviceName(ResolvePortName(port));
  Protocol protocol(link);

  // The message goes up first; the link is closed once it is dismissed.
  auto finish = [&](const QString& message, Outcome outcome) {
    messages.show(message);
    if (outcome == Outcome::LoginFailed && hooks.clearFields) hooks.clearFields();
    link.close();
    return Attempt::Done(outcome);
  };

  return RunAttempts(link, messages, 1, [&](int) {
    if (!protocol.EnterProgrammingMode(LoginPassword(hooks.values()), kLogin))
      return finish(msg::kLoginFailed, Outcome::LoginFailed);

    const QByteArray ack = protocol.WriteFrame(kAddress, NewPasswordData(hooks.values()), kWaitMs);
    if (!frames::IsAck(ack)) return finish(kChangeFailed, Outcome::Failed);

    const QByteArray reply = protocol.ReadFrame(kAddress, kReadCount, kWaitMs);
    const bool verified =
        reply.size() == kReplyLength && VerifyDealerPasswordReply(reply, hooks.values()).isEmpty();
    return verified ? finish(kChangeOk, Outcome::Ok) : finish(kChangeFailed, Outcome::Failed);
  });
}

}  // namespace pw::dealer
