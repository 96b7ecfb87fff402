/*
 * Turns the main window's values into the bytes a write sends, and a reply from the radio into a
 * verdict or into values to show. The builders refuse a text that does not fit by throwing, so a
 * caller gets either complete data or none. VerifyMainReply and ShowMainReply read the reply at
 * the same positions, all derived from the layout table. The verify gathers every difference into
 * one flag, while the display takes each field on its own.
 */
#include "pages/main/main_region.h"

#include "link/cp936.h"
#include "link/fields.h"
#include "link/text_field.h"
#include "pages/dealer/dealer_description.h"
#include "pages/main/main_description.h"

namespace pw::mainpage {
namespace {

using namespace layout;

// MainWriteData lays the IP text through the switch byte end to end in one
// frame, and PaddedField makes 16 bytes.
static_assert(kAccount.address == kIp.end() && kPassword.address == kAccount.end() &&
              kSwitch.address == kPassword.end());
static_assert(kIp.width == 16 && kAccount.width == 16 && kPassword.width == 16);

// Positions within the reply, not memory addresses; they follow the layout table when a field
// moves.
constexpr int kIpPos = kRead.pos(kIp);
constexpr int kAccountPos = kRead.pos(kAccount);
constexpr int kPasswordPos = kRead.pos(kPassword);
constexpr int kSwitchPos = kRead.pos(kSwitch);
constexpr int kDealerPasswordPos = kRead.pos(kDealerPassword);

// A read leaves a seven-byte dealer password out of the window, though a
// write-back verifies it.
constexpr int kShownDealerPasswordMax = kDealerPassword.maxText() - 1;

// The count byte must lie between 1 and the field's longest text, so a stored count of 0 is not
// accepted.
DecodedField Counted(const QByteArray& reply, int pos, const MemoryField& f) {
  return DecodeCountedField(reply, pos, f.width, 1, f.maxText());
}

QString IpText(const MainValues& v) {
  return v.ip[0] + '.' + v.ip[1] + '.' + v.ip[2] + '.' + v.ip[3];
}

QByteArray Padded(const QString& text, const QString& name, const MemoryField& f) {
  // Dereferenced without a test: this relies on FieldBytes having refused any text too long for
  // the field.
  return *PaddedField(FieldBytes(text, name, f.maxText()));
}

}  // namespace

QByteArray MainWriteData(const MainValues& v) {
  QByteArray data;
  // The appends must keep the order of memory: 16 + 16 + 16 + 1 gives the 49 bytes, and the switch
  // lands at 0x0010 + 48 = 0x0040.
  data += Padded(IpText(v), fields::Ip().caption, kIp);
  data += Padded(v.account, fields::Account().caption, kAccount);
  data += Padded(v.password, fields::Password().caption, kPassword);
  data += char(v.switchOn ? 0x01 : 0x00);
  return data;
}

QByteArray NewDealerPasswordData(const MainValues& v) {
  return CountedText(
      FieldBytes(v.newDealerPassword, dealer::fields::NewPassword().caption, kDealerPassword.maxText()));
}

QByteArray LoginPassword(const MainValues& v) {
  return TextBytes(v.dealerPassword, QStringLiteral("经销商密码"));
}

QString VerifyMainReply(const QByteArray& reply, const MainValues& screen) {
  bool mismatch = false;

  const DecodedField ip = Counted(reply, kIpPos, kIp);
  if (!ip.accepted) {
    mismatch = true;
  } else {
    const QList<QByteArray> items = SplitItems(ip.text, '.');
    // Checked before indexing: "10.0.0" splits into three items and counts as a mismatch.
    if (items.size() < 4) {
      mismatch = true;
    } else {
      for (int i = 0; i < 4; ++i)
        if (!SameBytes(items[i], screen.ip[i])) mismatch = true;
    }
  }

  const int accountCount = ByteAt(reply, kAccountPos);
  // A count of 0 is an empty account, which Counted would not accept, so it is compared with the
  // window here. The account password has no such branch: a count of 0 there is a mismatch.
  if (accountCount == 0) {
    if (!screen.account.isEmpty()) mismatch = true;
  } else {
    const DecodedField account = Counted(reply, kAccountPos, kAccount);
    if (!account.accepted || !SameBytes(account.text, screen.account)) mismatch = true;
  }

  const DecodedField password = Counted(reply, kPasswordPos, kPassword);
  if (!password.accepted || !SameBytes(password.text, screen.password)) mismatch = true;

  const int switchByte = ByteAt(reply, kSwitchPos);
  // Each value is checked against its own radio button; a byte other than 0 or 1 matches neither.
  if (switchByte == 1) {
    if (!screen.switchOn) mismatch = true;
  } else if (switchByte == 0) {
    if (!screen.switchOff) mismatch = true;
  } else {
    mismatch = true;
  }

  const DecodedField dealer = Counted(reply, kDealerPasswordPos, kDealerPassword);
  // Once a new dealer password has been written the radio holds that one; otherwise it still holds
  // the one in Edit1.
  const QString& expected =
      screen.setNewDealerPassword ? screen.newDealerPassword : screen.dealerPassword;
  if (!SameBytes(dealer.text, expected)) mismatch = true;

  return mismatch ? QStringLiteral("11") : QString();
}

MainDisplay ShowMainReply(const QByteArray& reply) {
  MainDisplay d;
  const DecodedField ip = Counted(reply, kIpPos, kIp);
  if (ip.accepted) {
    const QList<QByteArray> items = SplitItems(ip.text, '.');
    // The address is shown whole or not at all; with fewer than four items the fields stay empty,
    // and the settings below are still shown.
    if (items.size() >= 4)
      for (int i = 0; i < 4; ++i) d.ip[i] = cp936::decode(items[i]);
  }
  d.account = cp936::decode(Counted(reply, kAccountPos, kAccount).text);
  d.password = cp936::decode(Counted(reply, kPasswordPos, kPassword).text);
  const int switchByte = ByteAt(reply, kSwitchPos);
  if (switchByte == 1) d.switchOn = true;
  else if (switchByte == 0) d.switchOn = false;
  d.dealerPassword = cp936::decode(
      DecodeCountedField(reply, kDealerPasswordPos, kDealerPassword.width, 1, kShownDealerPasswordMax)
          .text);
  return d;
}

}  // namespace pw::mainpage
