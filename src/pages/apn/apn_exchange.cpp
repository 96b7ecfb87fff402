/*
 * Writes the APN name and password to the radio, or reads them, over the caller's link. A write is
 * checked for refusal, logs in, sends the name and then the password, and succeeds only when the
 * region read back afterwards matches the values. A read uses the same login options and wait, and
 * hands its reply to the caller's display hook.
 */
#include "pages/apn/apn_exchange.h"

#include "pages/apn/apn_description.h"
#include "pages/common/dealer_login.h"
#include "pages/common/region_read.h"

namespace pw::apn {
namespace {

constexpr int kWaitMs = 300;  // after the login and after every frame
constexpr LoginOptions kLogin{kWaitMs, false, true};

}  // namespace

MaybeRefusal WriteRefusal(const QString& port, const ApnValues& v) {
  return FirstRefusal({
      [&] {
        return EmptyFieldsRefusal(msg::kWriteNeedsFields, {{kPortLabel, port},
                                                           {kDealerPasswordLabel, v.dealerPassword},
                                                           {fields::Name().caption, v.name},
                                                           {fields::Password().caption, v.password}});
      },
      // A pasted text can be longer than its field: refuse it before anything is sent.
      [&] {
        // The three results are thrown away: they are the same calls the write makes later, run
        // here only to see whether the texts can be turned into bytes.
        return EncodingRefusal([&] {
          DealerLogin(v.dealerPassword);
          NameData(v);
          PasswordData(v);
        });
      },
  });
}

Outcome WriteApn(Link& link, MessageSink& messages, const QString& port, const ApnHooks& hooks) {
  ExchangeShape shape;
  shape.refusal = [&] { return WriteRefusal(port, hooks.values()); };

  return RunExchange({link, messages, port, hooks.events}, shape, [&](AttemptRun& run) {
    if (!run.login(DealerLogin(hooks.values().dealerPassword), kLogin)) return run.loginRefused();

    // The radio's answer to the name is not judged; the password's stands for both.
    run.write(layout::kName.address, NameData(hooks.values()), kWaitMs);
    const QByteArray ack = run.write(layout::kPassword.address, PasswordData(hooks.values()), kWaitMs);
    if (!run.acknowledged(ack)) return run.failed(msg::kWriteFailed);

    const QByteArray reply = run.protocol.ReadFrame(layout::kRead.address, layout::kRead.count, kWaitMs);
    // The order matters: VerifyApnReply runs only on a reply that passed the length check, and an
    // empty result from it counts as a match.
    const bool verified = run.whole(reply, layout::kRead.replyLength()) && VerifyApnReply(reply, hooks.values()).isEmpty();
    return run.verdict(verified, msg::kWriteOk, msg::kWriteFailed);
  });
}

Outcome ReadApn(Link& link, MessageSink& messages, const QString& port, const ApnHooks& hooks) {
  const RegionRead read{layout::kRead.address, layout::kRead.count, kWaitMs, kLogin, {}};
  RegionReadHooks readHooks;
  readHooks.dealerPassword = [&] { return hooks.values().dealerPassword; };
  readHooks.show = [&](const QByteArray& reply) {
    // The show hook may be left unset; the reply is then not displayed.
    if (hooks.show) hooks.show(ShowApnReply(reply));
  };
  return ReadRegion({link, messages, port, hooks.events}, read, readHooks);
}

}  // namespace pw::apn
