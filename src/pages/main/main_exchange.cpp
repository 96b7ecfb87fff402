#include "pages/main/main_exchange.h"

#include "link/frames.h"

namespace pw::mainpage {
namespace {

void Call(const std::function<void(int)>& f, int value) {
  if (f) f(value);
}
void Call(const std::function<void()>& f) {
  if (f) f();
}

// Refuses, before anything is sent, values that cannot be encoded in their fields.
bool Encodable(const MainValues& v, MessageSink& messages) {
  try {
    LoginPassword(v);
    MainWriteData(v);
    if (v.setNewDealerPassword) NewDealerPasswordData(v);
    return true;
  } catch (const InputRefused& refused) {
    messages.show(refused.message());
    return false;
  }
}

}  // namespace

Outcome WriteMain(Link& link, MessageSink& messages, const QString& port,
                  const MainPageHooks& hooks) {
  ExchangeLock lock(link);
  if (!lock.held()) return Outcome::Busy;
  Call(hooks.begin);
  struct EndOnExit {
    const MainPageHooks& h;
    ~EndOnExit() { Call(h.end); }
  } endOnExit{hooks};

  const MainValues first = hooks.values();
  if (port.isEmpty() || first.dealerPassword.isEmpty() || first.ip[0].isEmpty() ||
      first.ip[1].isEmpty() || first.ip[2].isEmpty() || first.ip[3].isEmpty() ||
      first.password.isEmpty() ||
      (first.setNewDealerPassword && first.newDealerPassword.isEmpty())) {
    messages.show(msg::kWriteNeedsFields);
    return Outcome::Refused;
  }
  if (!Encodable(first, messages)) return Outcome::Refused;

  link.clearReply();
  Call(hooks.setGaugeMaximum, 4);
  link.setDeviceName(ResolvePortName(port));
  Protocol protocol(link);

  return RunAttempts(link, messages, 3, [&](int attempt) {
    const bool last = attempt == 3;
    Call(hooks.setProgress, 0);
    if (!protocol.EnterProgrammingMode(LoginPassword(hooks.values()), {500, false, true})) {
      link.close();
      if (last) messages.show(msg::kLoginFailed);
      return Attempt::Retry(Outcome::LoginFailed);
    }
    Call(hooks.setProgress, 1);

    QByteArray reply = protocol.WriteFrame(kRegionAddress, MainWriteData(hooks.values()), 500);
    const MainValues now = hooks.values();
    if (now.setNewDealerPassword)
      reply = protocol.WriteFrame(kDealerPasswordAddress, NewDealerPasswordData(now), 500);
    if (!frames::IsAck(reply)) {
      link.close();
      Call(hooks.setProgress, 0);
      if (last) {
        messages.show(msg::kWriteFailed);
        return Attempt::Done(Outcome::Failed);
      }
      return Attempt::Retry(Outcome::Failed);
    }
    Call(hooks.setProgress, 3);

    reply = protocol.ReadFrame(kRegionAddress, kRegionSize, 500);
    const QString verdict =
        reply.size() == kReplyLength ? VerifyMainReply(reply, hooks.values()) : QStringLiteral("11");
    link.close();
    if (verdict.isEmpty()) {
      Call(hooks.setProgress, 4);
      messages.show(msg::kWriteOk);
      Call(hooks.setProgress, 0);
      return Attempt::Done(Outcome::Ok);
    }
    if (last) {
      messages.show(msg::kWriteFailed);
      return Attempt::Done(Outcome::Failed);
    }
    return Attempt::Retry(Outcome::Failed);
  });
}

Outcome ReadMain(Link& link, MessageSink& messages, const QString& port,
                 const MainPageHooks& hooks) {
  ExchangeLock lock(link);
  if (!lock.held()) return Outcome::Busy;
  const MainValues first = hooks.values();
  if (port.isEmpty() || first.dealerPassword.isEmpty()) {
    messages.show(msg::kReadNeedsPassword);
    return Outcome::Refused;
  }
  try {
    LoginPassword(first);
  } catch (const InputRefused& refused) {
    messages.show(refused.message());
    return Outcome::Refused;
  }

  link.clearReply();
  Call(hooks.begin);
  struct EndOnExit {
    const MainPageHooks& h;
    ~EndOnExit() { Call(h.end); }
  } endOnExit{hooks};
  link.setDeviceName(ResolvePortName(port));
  Call(hooks.setGaugeMaximum, 3);
  Protocol protocol(link);

  return RunAttempts(link, messages, 3, [&](int attempt) {
    const bool last = attempt == 3;
    if (!protocol.EnterProgrammingMode(LoginPassword(hooks.values()), {500, true, true})) {
      link.close();
      if (last) messages.show(msg::kLoginFailed);
      return Attempt::Retry(Outcome::LoginFailed);
    }
    Call(hooks.setProgress, 1);
    const QByteArray reply = protocol.ReadFrame(kRegionAddress, kRegionSize, 600);
    if (reply.size() == kReplyLength) {
      if (hooks.show) hooks.show(ShowMainReply(reply));
      Call(hooks.setProgress, 3);
      link.close();
      messages.show(msg::kReadOk);
      Call(hooks.setProgress, 0);
      return Attempt::Done(Outcome::Ok);
    }
    link.close();
    Call(hooks.setProgress, 0);
    if (last) {
      messages.show(msg::kReadFailed);
      return Attempt::Done(Outcome::Failed);
    }
    return Attempt::Retry(Outcome::Failed);
  });
}

}  // namespace pw::mainpage
