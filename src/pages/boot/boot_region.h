#pragma once
// The boot message region of the radio's memory (boot_layout.h draws it): two
// counted texts; a count of 0 is a valid empty message.

#include <QByteArray>
#include <QString>

#include "pages/boot/boot_layout.h"

namespace pw::boot {


inline const QString kNeedsPortAndPassword = QStringLiteral("请先选择串口或者经销商密码不能为空!");
inline const QString kTooLong = QStringLiteral("开机信息只能输入18个字符串或者9个汉字");

struct BootValues {
  QString dealerPassword;  // the main window's Edit1
  QString message1;        // t1
  QString message2;        // t2
};

// CountedText of t1 / t2 (an empty text is the single byte 0). Throw
// InputRefused for more than 18 bytes or a character cp936 cannot represent.
QByteArray Message1Data(const BootValues& v);
QByteArray Message2Data(const BootValues& v);

// "" when the 84-character read-back holds t1 and t2, "11" otherwise.
QString VerifyBootMessageReply(const QByteArray& reply, const BootValues& screen);

struct BootDisplay {
  QString message1;
  QString message2;
};
BootDisplay ShowBootMessageReply(const QByteArray& reply);

}  // namespace pw::boot
