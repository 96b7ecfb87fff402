#include "pages/boot/boot_exchange.h"

#include "link/frames.h"
#include "pages/common/dealer_login.h"
#include "pages/common/region_read.h"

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
  if (!AllEncodable(messages, [&] {
        Message1Data(first);
        Message2Data(first);
        DealerLogin(first.dealerPassword);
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

    // The radio's answer to message 1 is not judged; message 2's stands for both.
    protocol.WriteFrame(kMessage1Address, Message1Data(hooks.values()), kWaitMs);
    const QByteArray ack = protocol.WriteFrame(kMessage2Address, Message2Data(hooks.values()), kWaitMs);
    if (!frames::IsAck(ack)) return CheckFailed(link, messages, last, msg::kWriteFailed);

    const QByteArray reply = protocol.ReadFrame(kReadAddress, kReadCount, kWaitMs);
    const bool verified =
        reply.size() == kReplyLength && VerifyBootMessageReply(reply, hooks.values()).isEmpty();
    link.close();
    // Whatever the read-back says is final: the messages are not written again.
    messages.show(verified ? msg::kWriteOk : msg::kWriteFailed);
    return Attempt::Done(verified ? Outcome::Ok : Outcome::Failed);
  });
}

Outcome ReadBootMessages(Link& link, MessageSink& messages, const QString& port, const BootHooks& hooks) {
  const RegionRead read{kReadAddress, kReadCount, kWaitMs, kLogin, {}};
  return ReadRegion(link, messages, port, [&] { return hooks.values().dealerPassword; }, read,
                    [&](const QByteArray& reply) {
                      if (hooks.show) hooks.show(ShowBootMessageReply(reply));
                    });
}

}  // namespace pw::boot
