#include "pages/apn/apn_exchange.h"

#include "link/frames.h"
#include "pages/common/dealer_login.h"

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
  try {
    DealerLogin(first.dealerPassword);
    NameData(first);
    PasswordData(first);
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

    // The radio's answer to the name is not judged; the password's stands for both.
    protocol.WriteFrame(kNameAddress, NameData(hooks.values()), kWaitMs);
    const QByteArray ack = protocol.WriteFrame(kPasswordAddress, PasswordData(hooks.values()), kWaitMs);
    if (!frames::IsAck(ack)) {
      link.close();
      if (last) {
        messages.show(msg::kWriteFailed);
        return Attempt::Done(Outcome::Failed);
      }
      return Attempt::Retry(Outcome::Failed);
    }

    const QByteArray reply = protocol.ReadFrame(kReadAddress, kReadCount, kWaitMs);
    const bool verified = reply.size() == kReplyLength && VerifyApnReply(reply, hooks.values()).isEmpty();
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

Outcome ReadApn(Link& link, MessageSink& messages, const QString& port, const ApnHooks& hooks) {
  // A refused read leaves the buttons as they are: the link is taken only after.
  const ApnValues first = hooks.values();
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
      if (hooks.show) hooks.show(ShowApnReply(reply));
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

}  // namespace pw::apn
