#pragma once
// The APN region of the radio's memory (apn_layout.h draws it): the name and
// the password as counted texts. The read-back's last 16 bytes belong to the
// boot messages and are ignored here.

#include <QByteArray>
#include <QString>

#include "pages/apn/apn_layout.h"

namespace pw::apn {

// What the window holds, read afresh whenever a frame is built or compared.
struct ApnValues {
  QString dealerPassword;  // the main window's Edit1
  QString name;            // t1
  QString password;        // t2
};

// CountedText of t1 / t2. Throw InputRefused for a text that does not fit its
// field or holds a character cp936 cannot represent.
QByteArray NameData(const ApnValues& v);
QByteArray PasswordData(const ApnValues& v);

// "" when the 136-character read-back holds t1 and t2, "11" otherwise.
QString VerifyApnReply(const QByteArray& reply, const ApnValues& screen);

// What a read puts into t1 and t2; a field whose count is out of range is empty.
struct ApnDisplay {
  QString name;
  QString password;
};
ApnDisplay ShowApnReply(const QByteArray& reply);

}  // namespace pw::apn
