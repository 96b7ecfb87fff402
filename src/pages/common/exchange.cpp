/*
 * Runs an exchange from the check of its values to its closing message. RunExchange takes the link
 * and sets up what outlives one attempt, RunAttempts loops and turns exceptions into outcomes, and
 * the page's callback sends its frames through an AttemptRun. The attempts share one
 * ExchangeState, whose unverified flag goes up with a settings frame and comes down only after a
 * good read-back. That flag has the last word: an exchange that ends other than Ok while it is up
 * ends Unverified.
 */
#include "pages/common/exchange.h"

#include <QScopeGuard>

#include "link/frames.h"
#include "link/stop_request.h"
#include "link/text_field.h"

namespace pw {
namespace {

void Report(const ExchangeEvents& events, ExchangeEvent event) {
  if (events) events(event);
}

}  // namespace

void AttemptRun::report(ExchangeEvent::Kind kind) const {
  Report(target_.events, {kind, direction_, attempt_});
}

bool AttemptRun::login(const QByteArray& password, const LoginOptions& options) {
  const bool in = protocol.EnterProgrammingMode(password, options);
  if (in) report(ExchangeEvent::Kind::LoggedIn);
  return in;
}

QByteArray AttemptRun::write(std::uint16_t address, const QByteArray& data, int waitMs) {
  // Refused before the frame counts as sent: a stopped exchange wrote nothing.
  stop::RefuseIfRequested();
  // An earlier frame may already have raised the flag, so a stop restores the old value instead of
  // false: with message 1 sent and message 2 stopped, it stays true. It is raised before sending
  // so that a device lost in mid-frame still counts as written.
  const bool before = state_.unverified;
  state_.unverified = true;
  try {
    return protocol.WriteFrame(address, data, waitMs);
  } catch (const StopRequested&) {
    // The stop came from another thread after the check above: the protocol
    // refused the frame before sending it.
    state_.unverified = before;
    throw;
  }
}

void AttemptRun::judge(bool verified) {
  if (verified) state_.unverified = false;
  report(verified ? ExchangeEvent::Kind::Verified : ExchangeEvent::Kind::NotVerified);
}

bool AttemptRun::acknowledged(const QByteArray& reply) {
  const bool ack = frames::IsAck(reply);
  report(ack ? ExchangeEvent::Kind::Written : ExchangeEvent::Kind::WriteNotAcknowledged);
  return ack;
}

bool AttemptRun::whole(const QByteArray& reply, int length) {
  const bool ok = reply.size() == length;
  report(ok ? ExchangeEvent::Kind::ReadBack : ExchangeEvent::Kind::ReadShort);
  return ok;
}

// Returns Retry even on the last attempt; the loop then runs out of numbers and ends by itself.
Attempt AttemptRun::loginRefused() {
  link().close();
  if (last_) messages().show(msg::kLoginFailed);
  return Attempt::Retry(Outcome::LoginFailed);
}

Attempt AttemptRun::failed(const QString& failure) {
  link().close();
  if (!last_) return Attempt::Retry(Outcome::Failed);
  messages().show(failure);
  return Attempt::Done(Outcome::Failed);
}

Attempt AttemptRun::succeeded(const QString& success) {
  link().close();
  messages().show(success);
  report(ExchangeEvent::Kind::Succeeded);
  return Attempt::Done(Outcome::Ok);
}

// A failed verdict returns Failed, but judge leaves the unverified flag up, so after a write
// RunAttempts turns that into Unverified.
Attempt AttemptRun::verdict(bool verified, const QString& success, const QString& failure, bool final) {
  judge(verified);
  if (verified) return succeeded(success);
  if (!final) return failed(failure);
  link().close();
  messages().show(failure);
  return Attempt::Done(Outcome::Failed);
}

Outcome RunAttempts(Link& link, MessageSink& messages, int attempts,
                    const std::function<Attempt(int)>& attempt, const ExchangeEvents& events,
                    Direction direction, ExchangeState* state, const QString& writeFailure) {
  // Without a caller's state the flag is a local that nothing raises, so such a loop never ends
  // Unverified.
  ExchangeState none;
  ExchangeState& known = state ? *state : none;
  Outcome outcome = Outcome::Failed;
  const auto stopped = [&](int n) {
    link.close();
    Report(events, {ExchangeEvent::Kind::Stopped, direction, n});
    outcome = Outcome::Interrupted;
  };
  for (int n = 1; n <= attempts; ++n) {
    if (stop::Requested()) {
      stopped(n);
      break;
    }
    try {
      Report(events, {ExchangeEvent::Kind::AttemptBegun, direction, n});
      const Attempt result = attempt(n);
      outcome = result.outcome;
      link.close();  // every attempt starts from a closed link
      if (result.done) break;
    } catch (const DeviceGone&) {
      // The path may already be another device's: no further attempt opens it.
      link.close();
      Report(events, {ExchangeEvent::Kind::HungUp, direction, n});
      if (known.unverified) {
        messages.show(writeFailure);
        outcome = Outcome::Unverified;
      } else {
        // Whatever step it cut off (the echo-off, the login's answer, a
        // read), the line failed, not the dealer password nor the frames.
        messages.show(msg::kLinkLost);
        outcome = Outcome::PortError;
      }
      break;
    } catch (const StopRequested&) {
      stopped(n);
      break;
    } catch (const InputRefused& refused) {
      link.close();
      messages.show(refused.message());
      outcome = Outcome::Refused;
      break;
    } catch (const LinkError& error) {
      link.close();
      Report(events, {ExchangeEvent::Kind::PortNotOpened, direction, n, error.cause(), error.reason()});
      messages.show(msg::kPortInUse);
      outcome = Outcome::PortError;
      break;
    } catch (...) {
      link.close();
      messages.show(msg::kPortInUse);
      outcome = Outcome::PortError;
      break;
    }
  }
  link.close();
  // Looks at all attempts, not just the last: if attempt 1 writes without verification and
  // attempts 2 and 3 fail to log in, LoginFailed becomes Unverified here.
  if (outcome != Outcome::Ok && known.unverified) {
    Report(events, {ExchangeEvent::Kind::WrittenUnverified, direction, attempts});
    outcome = Outcome::Unverified;
  }
  return outcome;
}

Outcome RunExchange(const ExchangeTarget& target, const ExchangeShape& shape,
                    const std::function<Attempt(AttemptRun&)>& attempt) {
  const auto refused = [&] {
    const MaybeRefusal refusal = shape.refusal ? shape.refusal() : std::nullopt;
    if (refusal) target.messages.show(refusal->message);
    return refusal.has_value();
  };
  if (shape.refuseBeforeTakingLink && refused()) return Outcome::Refused;

  ExchangeLock lock(target.link);
  if (!lock.held()) return Outcome::Busy;
  if (shape.begin) shape.begin();
  // Declared after the lock and so destroyed before it: end runs ahead of the lock's own cleanup,
  // also on a refusal below or an exception. A busy link returns earlier and calls neither begin
  // nor end.
  struct EndOnExit {
    const std::function<void()>& end;
    ~EndOnExit() {
      if (end) end();
    }
  } endOnExit{shape.end};
  if (!shape.refuseBeforeTakingLink && refused()) return Outcome::Refused;

  target.link.clearReply();
  Report(target.events, {ExchangeEvent::Kind::Begun, shape.direction});
  target.link.setDeviceName(ResolvePortName(target.port));
  Protocol protocol(target.link);
  ExchangeState state;
  bool heard = false;
  const QMetaObject::Connection hearing =
      QObject::connect(&target.link, &Link::received, &target.link, [&heard] { heard = true; });
  // The connected lambda writes to the local heard, so it must be cut off before that variable
  // goes. The guard is declared later and therefore runs first, on exceptions too.
  const auto stopHearing = qScopeGuard([&] { QObject::disconnect(hearing); });
  return RunAttempts(
      target.link, target.messages, shape.attempts,
      [&](int n) {
        // Only the first attempt is quick: one that failed, for whatever
        // reason, may have met a radio that needs the whole waits.
        protocol.setTiming(n == 1 ? target.link.timing() : Timing::Fixed);
        const bool last = n == shape.attempts;
        AttemptRun run(target, shape.direction, protocol, state, n, last);
        heard = false;
        const Attempt result = attempt(run);
        // With giveUpOnSilence, a silent attempt 1 of 3 has its Retry turned into Done, which
        // stops the loop. As loginRefused speaks only on the last attempt, its message has to be
        // shown here.
        if (result.done || last || !target.giveUpOnSilence || heard) return result;
        if (result.outcome == Outcome::LoginFailed) target.messages.show(msg::kLoginFailed);
        return Attempt::Done(result.outcome);
      },
      target.events, shape.direction, &state, shape.writeFailure);
}

}  // namespace pw
