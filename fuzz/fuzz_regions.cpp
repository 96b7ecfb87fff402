// Every region decoder and verifier over replies of any length and content:
// whatever a radio (or a line full of noise) sends must be judged or shown,
// never read out of bounds.
#include "fuzz_input.h"
#include "pages/apn/apn_region.h"
#include "pages/boot/boot_region.h"
#include "pages/dealer/dealer_region.h"
#include "pages/gps/gps_region.h"
#include "pages/main/main_region.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pw;
  fuzz::Input in(data, size);
  const bool asHex = in.byte() & 1;
  const QString screen = QString::fromLatin1(in.piece(20));
  const QByteArray raw = in.rest();
  // The reply text is the hex of what arrived; odd or foreign text is tried too.
  const QByteArray reply = asHex ? raw.toHex().toUpper() : raw;

  mainpage::MainValues mv;
  mv.ip = {screen, screen, screen, screen};
  mv.account = mv.password = mv.dealerPassword = mv.newDealerPassword = screen;
  mainpage::VerifyMainReply(reply, mv);
  mainpage::ShowMainReply(reply);

  apn::VerifyApnReply(reply, {screen, screen, screen});
  apn::ShowApnReply(reply);
  boot::VerifyBootMessageReply(reply, {screen, screen, screen});
  boot::ShowBootMessageReply(reply);
  gps::VerifyGpsReply(reply, {screen, screen, screen, screen, screen});
  gps::ShowGpsReply(reply);
  dealer::VerifyDealerPasswordReply(reply, {screen, screen});
  return 0;
}
