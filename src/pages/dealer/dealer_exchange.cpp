/*
 * Checks both passwords, then logs in with the old one, writes the new one, reads it back and
 * compares. A failed step ends the attempt, and every way out of it goes through finish, which
 * shows the message and closes the link. The values are fetched from the hooks again at each step,
 * so they must not change during the exchange.
 */
#include "pages/dealer/dealer_exchange.h"

#include "pages/common/region_read.h"
#include "pages/dealer/dealer_description.h"

namespace pw::dealer {
namespace {

constexpr int kWaitMs = 400;  // after the login and after every frame
constexpr LoginOptions kLogin{kWaitMs, false, true};

}  // namespace

MaybeRefusal ChangeRefusal(const DealerValues& v) {
  return FirstRefusal({
      [&] {
        return EmptyFieldsRefusal(kNeedsPasswords,
                                  {{kDealerPasswordLabel, v.oldPassword},
                                   {fields::NewPassword().caption, v.newPassword}},
                                  Refusal::Kind::NoLogin);
      },
      // The region holds seven bytes: a longer (pasted) password is not sent.
      [&] {
        // Both encoders run only for the exception they may throw; the old password comes first,
        // so it is the one named when both are refused.
        return EncodingRefusal([&] {
          LoginPassword(v);
          NewPasswordData(v);
        });
      },
  });
}

Outcome ChangeDealerPassword(Link& link, MessageSink& messages, const QString& port,
                             const DealerHooks& hooks) {
  ExchangeShape shape;
  shape.attempts = 1;
  shape.refuseBeforeTakingLink = true;
  shape.refusal = [&] { return ChangeRefusal(hooks.values()); };
  shape.writeFailure = kChangeFailed;

  return RunExchange({link, messages, port, hooks.events}, shape, [&](AttemptRun& run) {
    // The message goes up first; the link is closed once it is dismissed.
    auto finish = [&](const QString& message, Outcome outcome) {
      messages.show(message);
      // Only a refused login empties the fields; after a failed write or check the typed passwords
      // stay.
      if (outcome == Outcome::LoginFailed && hooks.clearFields) hooks.clearFields();
      if (outcome == Outcome::Ok) run.report(ExchangeEvent::Kind::Succeeded);
      link.close();
      return Attempt::Done(outcome);
    };

    if (!run.login(LoginPassword(hooks.values()), kLogin)) return finish(msg::kLoginFailed, Outcome::LoginFailed);

    const QByteArray ack = run.write(kAddress, NewPasswordData(hooks.values()), kWaitMs);
    if (!run.acknowledged(ack)) return finish(kChangeFailed, Outcome::Failed);

    const QByteArray reply = run.protocol.ReadFrame(kAddress, kReadCount, kWaitMs);
    // The length test comes first, so the comparison only sees a whole reply; an empty result from
    // it means the password matched.
    const bool verified =
        run.whole(reply, kReplyLength) && VerifyDealerPasswordReply(reply, hooks.values()).isEmpty();
    run.judge(verified);
    return verified ? finish(kChangeOk, Outcome::Ok) : finish(kChangeFailed, Outcome::Failed);
  });
}

}  // namespace pw::dealer
