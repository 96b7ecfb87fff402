#include "pages/gps/gps_exchange.h"

#include "link/frames.h"
#include "pages/common/dealer_login.h"
#include "pages/common/region_read.h"

namespace pw::gps {
namespace {

constexpr int kFrameWaitMs = 300;
constexpr int kAtWriteWaitMs = 400;  // the 0x00F0 frames of a write
constexpr int kAtReadWaitMs = 300;   // the 0x00F0 frames of a read
constexpr LoginOptions kLogin{300, false, false};

// The radio is never asked to switch its echo off; the command is stored
// instead, and what comes back is not looked at.
void StoreAt(Protocol& protocol, int waitMs) {
  protocol.WriteFrame(kEchoOffCommandAddress, EchoOffCommandData(), waitMs);
  protocol.ReadFrame(kEchoOffCommandAddress, kEchoOffCommandCount, waitMs);
}

}  // namespace

Outcome WriteGps(Link& link, MessageSink& messages, const QString& port, const GpsHooks& hooks) {
  ExchangeLock lock(link);
  if (!lock.held()) return Outcome::Busy;

  const GpsValues first = hooks.values();
  if (port.isEmpty() || first.dealerPassword.isEmpty() || first.address.isEmpty() ||
      first.port.isEmpty() || first.deviceId.isEmpty() || first.terminalId.isEmpty()) {
    messages.show(msg::kWriteNeedsFields);
    return Outcome::Refused;
  }
  // A pasted text can be longer than its field: refuse it before anything is sent.
  if (!AllEncodable(messages, [&] {
        DealerLogin(first.dealerPassword);
        AddressPortData(first);
        DeviceIdData(first);
        TerminalIdData(first);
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
    StoreAt(protocol, kAtWriteWaitMs);

    // Only the terminal ID's acknowledgement is judged; the read-back covers the rest.
    protocol.WriteFrame(kAddressPortAddress, AddressPortData(hooks.values()), kFrameWaitMs);
    protocol.WriteFrame(kDeviceIdAddress, DeviceIdData(hooks.values()), kFrameWaitMs);
    const QByteArray ack =
        protocol.WriteFrame(kTerminalIdAddress, TerminalIdData(hooks.values()), kFrameWaitMs);
    if (!frames::IsAck(ack)) return CheckFailed(link, messages, last, msg::kWriteFailed);

    const QByteArray reply = protocol.ReadFrame(kReadAddress, kReadCount, kFrameWaitMs);
    const bool verified = reply.size() == kReplyLength && VerifyGpsReply(reply, hooks.values()).isEmpty();
    if (verified) return Succeeded(link, messages, msg::kWriteOk);
    return CheckFailed(link, messages, last, msg::kWriteFailed);
  });
}

Outcome ReadGps(Link& link, MessageSink& messages, const QString& port, const GpsHooks& hooks) {
  const RegionRead read{kReadAddress, kReadCount, kFrameWaitMs, kLogin,
                              [](Protocol& protocol) { StoreAt(protocol, kAtReadWaitMs); }};
  return ReadRegion(link, messages, port, [&] { return hooks.values().dealerPassword; }, read,
                    [&](const QByteArray& reply) {
                      if (hooks.show) hooks.show(ShowGpsReply(reply));
                    });
}

}  // namespace pw::gps
