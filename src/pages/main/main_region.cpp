#include "pages/main/main_region.h"

#include "link/cp936.h"
#include "link/fields.h"
#include "link/text_field.h"

namespace pw::mainpage {
namespace {

QString IpText(const MainValues& v) {
  return v.ip[0] + '.' + v.ip[1] + '.' + v.ip[2] + '.' + v.ip[3];
}

QByteArray Padded(const QString& text, const QString& name) {
  return *PaddedField(FieldBytes(text, name, 15));
}

}  // namespace

QByteArray MainWriteData(const MainValues& v) {
  QByteArray data;
  data += Padded(IpText(v), QStringLiteral("IP地址"));
  data += Padded(v.account, QStringLiteral("账号"));
  data += Padded(v.password, QStringLiteral("密码"));
  data += char(v.switchOn ? 0x01 : 0x00);
  return data;
}

QByteArray NewDealerPasswordData(const MainValues& v) {
  return CountedText(FieldBytes(v.newDealerPassword, QStringLiteral("经销商新密码"), 7));
}

QByteArray LoginPassword(const MainValues& v) {
  return TextBytes(v.dealerPassword, QStringLiteral("经销商密码"));
}

QString VerifyMainReply(const QByteArray& reply, const MainValues& screen) {
  bool mismatch = false;

  const DecodedField ip = DecodeCountedField(reply, 9, 16, 1, 15);
  if (!ip.accepted) {
    mismatch = true;
  } else {
    const QList<QByteArray> items = SplitItems(ip.text, '.');
    if (items.size() < 4) {
      mismatch = true;
    } else {
      for (int i = 0; i < 4; ++i)
        if (!SameBytes(items[i], screen.ip[i])) mismatch = true;
    }
  }

  const int accountCount = ByteAt(reply, 41);
  if (accountCount == 0) {
    if (!screen.account.isEmpty()) mismatch = true;
  } else {
    const DecodedField account = DecodeCountedField(reply, 41, 16, 1, 15);
    if (!account.accepted || !SameBytes(account.text, screen.account)) mismatch = true;
  }

  const DecodedField password = DecodeCountedField(reply, 73, 16, 1, 15);
  if (!password.accepted || !SameBytes(password.text, screen.password)) mismatch = true;

  const int switchByte = ByteAt(reply, 105);
  if (switchByte == 1) {
    if (!screen.switchOn) mismatch = true;
  } else if (switchByte == 0) {
    if (!screen.switchOff) mismatch = true;
  } else {
    mismatch = true;
  }

  const DecodedField dealer = DecodeCountedField(reply, 121, 8, 1, 7);
  const QString& expected =
      screen.setNewDealerPassword ? screen.newDealerPassword : screen.dealerPassword;
  if (!SameBytes(dealer.text, expected)) mismatch = true;

  return mismatch ? QStringLiteral("11") : QString();
}

MainDisplay ShowMainReply(const QByteArray& reply) {
  MainDisplay d;
  const DecodedField ip = DecodeCountedField(reply, 9, 16, 1, 15);
  if (ip.accepted) {
    const QList<QByteArray> items = SplitItems(ip.text, '.');
    if (items.size() >= 4)
      for (int i = 0; i < 4; ++i) d.ip[i] = cp936::decode(items[i]);
  }
  d.account = cp936::decode(DecodeCountedField(reply, 41, 16, 1, 15).text);
  d.password = cp936::decode(DecodeCountedField(reply, 73, 16, 1, 15).text);
  const int switchByte = ByteAt(reply, 105);
  if (switchByte == 1) d.switchOn = true;
  else if (switchByte == 0) d.switchOn = false;
  d.dealerPassword = cp936::decode(DecodeCountedField(reply, 121, 8, 1, 6).text);
  return d;
}

}  // namespace pw::mainpage
