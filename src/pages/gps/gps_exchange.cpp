#include "pages/gps/gps_exchange.h"

#include "link/frames.h"
#include "pages/common/dealer_login.h"

namespace pw::gps {
namespace {

constexpr int kFrameWaitMs = 300;
constexpr int kAtWriteWaitMs = 400;  // the 0x00F0 frames of a write
constexpr int kAtReadWaitMs = 300;   // the 0x00F0 frames of a read
constexpr LoginOptions kLogin{300, false, false};

// The radio is never asked to switch its echo off; the command is stored
// instead, and what comes back is not looked at.
void StoreAt(Protocol& protocol, int waitMs) {
  protocol.WriteFrame(kAtAddress, AtData(), waitMs);
  protocol.ReadFrame(kAtAddress, kAtCount, waitMs);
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
  try {
    DealerLogin(first.dealerPassword);
    AddressPortData(first);
    DeviceIdData(first);
    TerminalIdData(first);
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
    StoreAt(protocol, kAtWriteWaitMs);

    // Only the terminal ID's acknowledgement is judged; the read-back covers the rest.
    protocol.WriteFrame(kAddressPortAddress, AddressPortData(hooks.values()), kFrameWaitMs);
    protocol.WriteFrame(kDeviceIdAddress, DeviceIdData(hooks.values()), kFrameWaitMs);
    const QByteArray ack =
        protocol.WriteFrame(kTerminalIdAddress, TerminalIdData(hooks.values()), kFrameWaitMs);
    if (!frames::IsAck(ack)) {
      link.close();
      if (last) {
        messages.show(msg::kWriteFailed);
        return Attempt::Done(Outcome::Failed);
      }
      return Attempt::Retry(Outcome::Failed);
    }

    const QByteArray reply = protocol.ReadFrame(kReadAddress, kReadCount, kFrameWaitMs);
    const bool verified = reply.size() == kReplyLength && VerifyGpsReply(reply, hooks.values()).isEmpty();
    link.close();
    if (verified) {
      messages.show(msg::kWriteOk);
      return Attempt::Done(Outcome::Ok);
    }
    if (last) {
      messages.show(msg::kWriteFailed);
      return Attempt::Done(Outcome::Failed);
    }
    return Attempt::Retry(Outcome::Failed);
  });
}

Outcome ReadGps(Link& link, MessageSink& messages, const QString& port, const GpsHooks& hooks) {
  // A refused read leaves the buttons as they are: the link is taken only after.
  const GpsValues first = hooks.values();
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
    StoreAt(protocol, kAtReadWaitMs);

    const QByteArray reply = protocol.ReadFrame(kReadAddress, kReadCount, kFrameWaitMs);
    if (reply.size() == kReplyLength) {
      if (hooks.show) hooks.show(ShowGpsReply(reply));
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

}  // namespace pw::gps
