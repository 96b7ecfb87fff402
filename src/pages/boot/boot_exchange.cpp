/*
 * Writes and reads the two boot messages by filling in the single attempt that the common exchange
 * code repeats. A write logs in, sends both frames, then reads the region back and compares it; a
 * read hands its login, range and decoding to ReadRegion. The values are asked for again at every
 * step, so a text edited midway is compared as it then stands.
 */
#include "pages/boot/boot_exchange.h"

#include "pages/common/dealer_login.h"
#include "pages/common/region_read.h"

namespace pw::boot {
namespace {

constexpr int kWaitMs = 300;  // after the login and after every frame
constexpr LoginOptions kLogin{kWaitMs, false, true};

}  // namespace

// Empty messages are left out of the first check because they are valid. The dealer password is
// encoded here too, so one that cp936 cannot represent is refused before the login needs it.
MaybeRefusal WriteRefusal(const QString& port, const BootValues& v) {
  return FirstRefusal({
      [&] {
        return EmptyFieldsRefusal(kNeedsPortAndPassword,
                                  {{kPortLabel, port}, {kDealerPasswordLabel, v.dealerPassword}},
                                  Refusal::Kind::NoLogin);
      },
      [&] {
        return EncodingRefusal([&] {
          Message1Data(v);
          Message2Data(v);
          DealerLogin(v.dealerPassword);
        });
      },
  });
}

Outcome WriteBootMessages(Link& link, MessageSink& messages, const QString& port,
                          const BootHooks& hooks) {
  ExchangeShape shape;
  shape.refusal = [&] { return WriteRefusal(port, hooks.values()); };

  return RunExchange({link, messages, port, hooks.events}, shape, [&](AttemptRun& run) {
    if (!run.login(DealerLogin(hooks.values().dealerPassword), kLogin)) return run.loginRefused();

    // The radio's answer to message 1 is not judged; message 2's stands for both.
    run.write(layout::kMessage1.address, Message1Data(hooks.values()), kWaitMs);
    const QByteArray ack = run.write(layout::kMessage2.address, Message2Data(hooks.values()), kWaitMs);
    // Unlike a failed read-back, a missing acknowledgement starts another attempt, with both
    // messages sent again, until the last one.
    if (!run.acknowledged(ack)) return run.failed(msg::kWriteFailed);

    const QByteArray reply = run.protocol.ReadFrame(layout::kRead.address, layout::kRead.count, kWaitMs);
    // The length is judged first, so a short reply is never compared and counts as not verified.
    const bool verified =
        run.whole(reply, layout::kRead.replyLength()) && VerifyBootMessageReply(reply, hooks.values()).isEmpty();
    // Whatever the read-back says is final: the messages are not written again.
    return run.verdict(verified, msg::kWriteOk, msg::kWriteFailed, /*final=*/true);
  });
}

Outcome ReadBootMessages(Link& link, MessageSink& messages, const QString& port, const BootHooks& hooks) {
  const RegionRead read{layout::kRead.address, layout::kRead.count, kWaitMs, kLogin, {}};
  RegionReadHooks readHooks;
  readHooks.dealerPassword = [&] { return hooks.values().dealerPassword; };
  readHooks.show = [&](const QByteArray& reply) {
    if (hooks.show) hooks.show(ShowBootMessageReply(reply));
  };
  return ReadRegion({link, messages, port, hooks.events}, read, readHooks);
}

}  // namespace pw::boot
