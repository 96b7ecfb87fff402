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
  // A pasted text can be longer than its field: refuse it before anything is sent.
  if (!AllEncodable(messages, [&] {
        LoginPassword(first);
        MainWriteData(first);
        if (first.setNewDealerPassword) NewDealerPasswordData(first);
      }))
    return Outcome::Refused;

  link.clearReply();
  Call(hooks.setGaugeMaximum, 4);
  link.setDeviceName(ResolvePortName(port));
  Protocol protocol(link);

  return RunAttempts(link, messages, 3, [&](int attempt) {
    const bool last = attempt == 3;
    Call(hooks.setProgress, 0);
    if (!protocol.EnterProgrammingMode(LoginPassword(hooks.values()), {500, false, true})) {
      return LoginRefused(link, messages, last);
    }
    Call(hooks.setProgress, 1);

    QByteArray reply = protocol.WriteFrame(kRegionAddress, MainWriteData(hooks.values()), 500);
    const MainValues now = hooks.values();
    if (now.setNewDealerPassword)
      reply = protocol.WriteFrame(kDealerPasswordAddress, NewDealerPasswordData(now), 500);
    if (!frames::IsAck(reply)) {
      link.close();
      Call(hooks.setProgress, 0);
      return CheckFailed(link, messages, last, msg::kWriteFailed);
    }
    Call(hooks.setProgress, 3);

    reply = protocol.ReadFrame(kRegionAddress, kRegionSize, 500);
    const QString verdict =
        reply.size() == kReplyLength ? VerifyMainReply(reply, hooks.values()) : QStringLiteral("11");
    link.close();
    if (verdict.isEmpty()) {
      Call(hooks.setProgress, 4);
      const Attempt done = Succeeded(link, messages, msg::kWriteOk);
      Call(hooks.setProgress, 0);
      return done;
    }
    return CheckFailed(link, messages, last, msg::kWriteFailed);  // the gauge stays at 3
  });
}

Outcome ReadMain(Link& link, MessageSink& messages, const QString& port,
                 const MainPageHooks& hooks) {
  // A refused read leaves "读取" as it is: the link is taken only after the checks.
  const MainValues first = hooks.values();
  if (port.isEmpty() || first.dealerPassword.isEmpty()) {
    messages.show(msg::kReadNeedsPassword);
    return Outcome::Refused;
  }
  if (!AllEncodable(messages, [&] { LoginPassword(first); })) return Outcome::Refused;
  ExchangeLock lock(link);
  if (!lock.held()) return Outcome::Busy;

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
      return LoginRefused(link, messages, last);
    }
    Call(hooks.setProgress, 1);
    const QByteArray reply = protocol.ReadFrame(kRegionAddress, kRegionSize, 600);
    if (reply.size() == kReplyLength) {
      if (hooks.show) hooks.show(ShowMainReply(reply));
      Call(hooks.setProgress, 3);
      const Attempt done = Succeeded(link, messages, msg::kReadOk);
      Call(hooks.setProgress, 0);
      return done;
    }
    link.close();
    Call(hooks.setProgress, 0);
    return CheckFailed(link, messages, last, msg::kReadFailed);
  });
}

}  // namespace pw::mainpage
