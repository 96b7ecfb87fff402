/*
 * Reads one region of the radio's memory: the port and password are checked first, then
 * RunExchange drives the attempt given here, which logs in, reads and hands a whole reply to the
 * caller's hook.
 */
#include "pages/common/region_read.h"

#include "link/frames.h"
#include "pages/common/dealer_login.h"

namespace pw {

MaybeRefusal ReadRefusal(const QString& port, const QString& dealerPassword) {
  return FirstRefusal({
      [&] {
        // An empty port or password counts as NoLogin; the encoder below runs only when both are
        // filled, and only for the exception it may throw.
        return EmptyFieldsRefusal(msg::kReadNeedsPassword,
                                  {{kPortLabel, port}, {kDealerPasswordLabel, dealerPassword}},
                                  Refusal::Kind::NoLogin);
      },
      [&] { return EncodingRefusal([&] { DealerLogin(dealerPassword); }); },
  });
}

Outcome ReadRegion(const ExchangeTarget& target, const RegionRead& read, const RegionReadHooks& hooks) {
  ExchangeShape shape;
  shape.direction = Direction::Read;
  shape.refuseBeforeTakingLink = true;
  shape.refusal = [&] { return ReadRefusal(target.port, hooks.dealerPassword()); };
  shape.begin = hooks.begin;
  shape.end = hooks.end;

  return RunExchange(target, shape, [&](AttemptRun& run) {
    if (!run.login(DealerLogin(hooks.dealerPassword()), read.login)) return run.loginRefused();
    if (read.afterLogin) read.afterLogin(run.protocol);

    const QByteArray reply = run.protocol.ReadFrame(read.address, read.count, read.waitMs);
    // The length is checked before show, so the hook never gets a cut reply: a count of 7 needs 2
    // * (4 + 7) = 22 characters.
    if (!run.whole(reply, frames::ReadReplyLength(read.count))) return run.failed(msg::kReadFailed);
    if (hooks.show) hooks.show(reply);
    return run.succeeded(msg::kReadOk);
  });
}

}  // namespace pw
