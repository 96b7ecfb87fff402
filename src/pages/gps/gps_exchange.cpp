#include "pages/gps/gps_exchange.h"

#include "pages/common/dealer_login.h"
#include "pages/common/region_read.h"
#include "pages/gps/gps_description.h"

namespace pw::gps {
namespace {

constexpr int kFrameWaitMs = 300;
constexpr int kEchoOffWriteWaitMs = 400;  // the 0x00F0 frames of a write
constexpr int kEchoOffReadWaitMs = 300;   // the 0x00F0 frames of a read
constexpr LoginOptions kLogin{300, false, false};

// The radio is never asked to switch its echo off; the command is stored
// instead, and what comes back is not looked at.
void StoreEchoOffCommand(Protocol& protocol, int waitMs) {
  protocol.WriteFrame(layout::kEchoOffCommand.address, EchoOffCommandData(), waitMs);
  protocol.ReadFrame(layout::kEchoOffCommand.address, layout::kEchoOffCommand.width, waitMs);
}

}  // namespace

MaybeRefusal WriteRefusal(const QString& port, const GpsValues& v) {
  return FirstRefusal({
      [&] {
        return EmptyFieldsRefusal(msg::kWriteNeedsFields,
                                  {{kPortLabel, port},
                                   {kDealerPasswordLabel, v.dealerPassword},
                                   {fields::Address().caption, v.address},
                                   {fields::Port().caption, v.port},
                                   {fields::DeviceId().caption, v.deviceId},
                                   {fields::TerminalId().caption, v.terminalId}});
      },
      // A pasted text can be longer than its field: refuse it before anything is sent.
      [&] {
        return EncodingRefusal([&] {
          DealerLogin(v.dealerPassword);
          AddressPortData(v);
          DeviceIdData(v);
          TerminalIdData(v);
        });
      },
  });
}

Outcome WriteGps(Link& link, MessageSink& messages, const QString& port, const GpsHooks& hooks) {
  ExchangeShape shape;
  shape.refusal = [&] { return WriteRefusal(port, hooks.values()); };

  return RunExchange({link, messages, port, hooks.events}, shape, [&](AttemptRun& run) {
    if (!run.login(DealerLogin(hooks.values().dealerPassword), kLogin)) return run.loginRefused();
    StoreEchoOffCommand(run.protocol, kEchoOffWriteWaitMs);

    // Only the terminal ID's acknowledgement is judged; the read-back covers the rest.
    run.write(layout::kAddressPort.address, AddressPortData(hooks.values()), kFrameWaitMs);
    run.write(layout::kDeviceId.address, DeviceIdData(hooks.values()), kFrameWaitMs);
    const QByteArray ack =
        run.write(layout::kTerminalId.address, TerminalIdData(hooks.values()), kFrameWaitMs);
    if (!run.acknowledged(ack)) return run.failed(msg::kWriteFailed);

    const QByteArray reply = run.protocol.ReadFrame(layout::kRead.address, layout::kRead.count, kFrameWaitMs);
    const bool verified = run.whole(reply, kReplyLength) && VerifyGpsReply(reply, hooks.values()).isEmpty();
    return run.verdict(verified, msg::kWriteOk, msg::kWriteFailed);
  });
}

Outcome ReadGps(Link& link, MessageSink& messages, const QString& port, const GpsHooks& hooks) {
  const RegionRead read{layout::kRead.address, layout::kRead.count, kFrameWaitMs, kLogin,
                        [](Protocol& protocol) { StoreEchoOffCommand(protocol, kEchoOffReadWaitMs); }};
  RegionReadHooks readHooks;
  readHooks.dealerPassword = [&] { return hooks.values().dealerPassword; };
  readHooks.show = [&](const QByteArray& reply) {
    if (hooks.show) hooks.show(ShowGpsReply(reply));
  };
  return ReadRegion({link, messages, port, hooks.events}, read, readHooks);
}

}  // namespace pw::gps
