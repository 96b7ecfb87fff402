/*
 * Writes and reads the main page. WriteMain hands its steps to RunExchange as a callback: login,
 * frames, acknowledgement, read-back. ReadMain only fills in a RegionRead and its hooks and leaves
 * the steps to ReadRegion. Values are asked for anew at each stage, so the read-back is compared
 * with what the hooks return at that moment.
 */
#include "pages/main/main_exchange.h"

#include "pages/common/region_read.h"
#include "pages/dealer/dealer_description.h"
#include "pages/main/main_description.h"

namespace pw::mainpage {

MaybeRefusal WriteRefusal(const QString& port, const MainValues& v) {
  QList<LabelledText> required{{kPortLabel, port}, {kDealerPasswordLabel, v.dealerPassword}};
  // Each part of the address is its own entry, so one empty part is enough to refuse.
  for (const QString& part : v.ip) required.append({fields::Ip().caption, part});
  required.append({fields::Password().caption, v.password});
  if (v.setNewDealerPassword) required.append({dealer::fields::NewPassword().caption, v.newDealerPassword});
  return FirstRefusal({
      [&] { return EmptyFieldsRefusal(msg::kWriteNeedsFields, required); },
      // A pasted text can be longer than its field: refuse it before anything is sent.
      [&] {
        return EncodingRefusal([&] {
          // The built bytes are dropped: the builders run here only so that their refusals come
          // before the login.
          LoginPassword(v);
          MainWriteData(v);
          if (v.setNewDealerPassword) NewDealerPasswordData(v);
        });
      },
  });
}

MaybeRefusal ReadRefusal(const QString& port, const MainValues& v) {
  // Without pw:: the lookup would stop at this function, which takes MainValues and not a
  // password.
  return pw::ReadRefusal(port, v.dealerPassword);
}

Outcome WriteMain(Link& link, MessageSink& messages, const QString& port,
                  const MainPageHooks& hooks) {
  ExchangeShape shape;
  shape.refusal = [&] { return WriteRefusal(port, hooks.values()); };
  shape.begin = hooks.begin;
  shape.end = hooks.end;

  return RunExchange({link, messages, port, hooks.events}, shape, [&](AttemptRun& run) {
    if (!run.login(LoginPassword(hooks.values()), {500, false, true})) return run.loginRefused();

    QByteArray reply = run.write(kRegionAddress, MainWriteData(hooks.values()), 500);
    // One snapshot serves both the tick and the data, so the password sent belongs to the tick
    // that was tested.
    const MainValues now = hooks.values();
    if (now.setNewDealerPassword)
      reply = run.write(kDealerPasswordAddress, NewDealerPasswordData(now), 500);
    // A new dealer password's reply has replaced the region's by now, so only the last frame's
    // acknowledgement is judged here.
    if (!run.acknowledged(reply)) return run.failed(msg::kWriteFailed);

    reply = run.protocol.ReadFrame(kRegionAddress, kRegionSize, 500);
    // A reply that is not whole is not decoded, since && stops before VerifyMainReply.
    const bool verified = run.whole(reply, kReplyLength) && VerifyMainReply(reply, hooks.values()).isEmpty();
    return run.verdict(verified, msg::kWriteOk, msg::kWriteFailed);
  });
}

Outcome ReadMain(Link& link, MessageSink& messages, const QString& port,
                 const MainPageHooks& hooks) {
  const RegionRead read{kRegionAddress, kRegionSize, 600, {500, true, true}, {}};
  RegionReadHooks readHooks;
  readHooks.dealerPassword = [&] { return hooks.values().dealerPassword; };
  readHooks.show = [&](const QByteArray& reply) {
    // Calling an empty std::function throws, hence the test.
    if (hooks.show) hooks.show(ShowMainReply(reply));
  };
  readHooks.begin = hooks.begin;
  readHooks.end = hooks.end;
  // Only the read passes giveUpOnSilence on; WriteMain leaves it out, so the flag does not change
  // a write.
  return ReadRegion({link, messages, port, hooks.events, hooks.giveUpOnSilence}, read, readHooks);
}

}  // namespace pw::mainpage
