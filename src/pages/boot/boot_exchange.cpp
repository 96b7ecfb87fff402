#include "pages/boot/boot_exchange.h"

#include "link/frames.h"
#include "pages/common/dealer_login.h"

namespace pw::boot {
namespace {

constexpr int kWaitMs = 300;  // after the login and after every frame
constexpr LoginOptions kLogin{kWaitMs, false, true};

}  // namespace

Outcome WriteBootMessages(Link& link, MessageSink& messages, const QString& port,
                          const BootHooks& hooks) {
  ExchangeLock lock(link);
  if (!lock.held()) return Outcome::Busy;

  const BootValues first = hooks.values();
  if (port.isEmpty() || first.dealerPassword.isEmpty()) {
    messages.show(kNeedsPortAndPassword);
    return Outcome::Refused;
  }
  try {
    Message1Data(first);
    Message2Data(first);
    DealerLogin(first.dealerPassword);
  } catch (const InputRefused& refused) {
    messages.show(refused.message());
    return Outcome::Refused;
  }

  link.clearReply();
  link.setDeviceName(ResolvePortName(port));
  Protocol protocol(link);

  return RunAttempts(link, messages, 3, [&](int attempt) {
    const bool last = attempt == 3;
    if (!protocol.EnterProgrammingMode(DealerLogin(hooks.values().dealerPassword), kLogin)) {
      link.close();
      if (last) messages.show(msg::kLoginFailed);
      return Attempt::Retry(Outcome::LoginFailed);
    }

    // The radio's answer to message 1 is not judged; message 2's stands for both.
    protocol.WriteFrame(kMessage1Address, Message1Data(hooks.values()), kWaitMs);
    const QByteArray ack = protocol.WriteFrame(kMessage2Address, Message2Data(hooks.values()), kWaitMs);
    if (!frames::IsAck(ack)) {
      link.close();
      if (last) {
        messages.show(msg::kWriteFailed);
        return Attempt::Done(Outcome::Failed);
      }
      return Attempt::Retry(Outcome::Failed);
    }

    const QByteArray reply = protocol.ReadFrame(kReadAddress, kReadCount, kWaitMs);
    const bool verified =
        reply.size() == kReplyLength && VerifyBootMessageReply(reply, hooks.values()).isEmpty();
    link.close();
    // Whatever the read-back says is final: the messages are not written again.
    messages.show(verified ? msg::kWriteOk : msg::kWriteFailed);
    return Attempt::Done(verified ? Outcome::Ok : Outcome::Failed);
  });
}

Outcome ReadBootMessages(Link& link, MessageSink& messages, const QString& port,
                         const BootHooks& hooks) {
  // A refused read leaves the buttons as they are: the link is taken only after.
  const BootValues first = hooks.values();
  if (port.isEmpty() || first.dealerPassword.isEmpty()) {
    messages.show(msg::kReadNeedsPassword);
    return Outcome::Refused;
  }
  try {
    DealerLogin(first.dealerPassword);
  } catch (const InputRefused& refused) {
    messages.show(refused.message());
    return Outcome::Refused;
  }
  ExchangeLock lock(link);
  if (!lock.held()) return Outcome::Busy;

  link.clearReply();
  link.setDeviceName(ResolvePortName(port));
  Protocol protocol(link);

  return RunAttempts(link, messages, 3, [&](int attempt) {
    const bool last = attempt == 3;
    if (!protocol.EnterProgrammingMode(DealerLogin(hooks.values().dealerPassword), kLogin)) {
      link.close();
      if (last) messages.show(msg::kLoginFailed);
      return Attempt::Retry(Outcome::LoginFailed);
    }
    const QByteArray reply = protocol.ReadFrame(kReadAddress, kReadCount, kWaitMs);
    if (reply.size() == kReplyLength) {
      if (hooks.show) hooks.show(ShowBootMessageReply(reply));
      link.close();
      messages.show(msg::kReadOk);
      return Attempt::Done(Outcome::Ok);
    }
    link.close();
    if (last) {
      messages.show(msg::kReadFailed);
      return Attempt::Done(Outcome::Failed);
    }
    return Attempt::Retry(Outcome::Failed);
  });
}

}  // namespace pw::boot
