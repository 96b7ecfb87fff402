#include "pages/main/main_region.h"

#include "link/cp936.h"
#include "link/fields.h"
#include "link/text_field.h"
#include "pages/common/field_codec.h"
#include "pages/dealer/dealer_description.h"
#include "pages/main/main_description.h"

// The account, the passwords and the switch byte are encoded as their rows
// say; what the rows cannot say: the IP is four items in one text, the switch
// byte's 01 / 00 are the two radio buttons, an account's count of 0 is a stored
// empty account, and the dealer password keeps its own rules (below).
namespace pw::mainpage {
namespace {

using namespace layout;

// MainWriteData lays the IP text through the switch byte end to end in one frame.
static_assert(kAccount.address == kIp.end() && kPassword.address == kAccount.end() &&
              kSwitch.address == kPassword.end());

// A read leaves a seven-byte dealer password out of the window, though a
// write-back verifies it.
constexpr int kShownDealerPasswordMax = kDealerPassword.maxText() - 1;

QString IpText(const MainValues& v) {
  return v.ip[0] + '.' + v.ip[1] + '.' + v.ip[2] + '.' + v.ip[3];
}

}  // namespace

QByteArray MainWriteData(const MainValues& v) {
  QByteArray data;
  data += EncodeField(kIp, IpText(v), fields::Ip().caption);
  data += EncodeField(kAccount, v.account, fields::Account().caption);
  data += EncodeField(kPassword, v.password, fields::Password().caption);
  data += EncodeByte(kSwitch, v.switchOn ? 0x01 : 0x00);
  return data;
}

QByteArray NewDealerPasswordData(const MainValues& v) {
  return EncodeField(kDealerPassword, v.newDealerPassword, dealer::fields::NewPassword().caption);
}

QByteArray LoginPassword(const MainValues& v) {
  return TextBytes(v.dealerPassword, QStringLiteral("经销商密码"));
}

QString VerifyMainReply(const QByteArray& reply, const MainValues& screen) {
  bool mismatch = false;

  const DecodedField ip = DecodeField(kRead, kIp, reply);
  const QList<QByteArray> items = SplitItems(ip.text, '.');
  if (!ip.accepted || items.size() < 4) {
    mismatch = true;
  } else {
    for (int i = 0; i < 4; ++i)
      if (!SameBytes(items[i], screen.ip[i])) mismatch = true;
  }

  if (!FieldHolds(kRead, kAccount, reply, screen.account, true)) mismatch = true;
  if (!FieldHolds(kRead, kPassword, reply, screen.password)) mismatch = true;

  const int switchByte = DecodeByte(kRead, kSwitch, reply);
  if (switchByte == 1) {
    if (!screen.switchOn) mismatch = true;
  } else if (switchByte == 0) {
    if (!screen.switchOff) mismatch = true;
  } else {
    mismatch = true;
  }

  // The stored count is not judged: a count out of range reads as no password,
  // which matches an empty one.
  const QString& expected =
      screen.setNewDealerPassword ? screen.newDealerPassword : screen.dealerPassword;
  if (!SameBytes(DecodeField(kRead, kDealerPassword, reply).text, expected)) mismatch = true;

  return mismatch ? QStringLiteral("11") : QString();
}

MainDisplay ShowMainReply(const QByteArray& reply) {
  MainDisplay d;
  const DecodedField ip = DecodeField(kRead, kIp, reply);
  if (ip.accepted) {
    const QList<QByteArray> items = SplitItems(ip.text, '.');
    if (items.size() >= 4)
      for (int i = 0; i < 4; ++i) d.ip[i] = cp936::decode(items[i]);
  }
  d.account = ShownField(kRead, kAccount, reply);
  d.password = ShownField(kRead, kPassword, reply);
  const int switchByte = DecodeByte(kRead, kSwitch, reply);
  if (switchByte == 1) d.switchOn = true;
  else if (switchByte == 0) d.switchOn = false;
  d.dealerPassword = cp936::decode(
      DecodeCountedField(reply, kRead.pos(kDealerPassword), kDealerPassword.width, 1, kShownDealerPasswordMax)
          .text);
  return d;
}

}  // namespace pw::mainpage
