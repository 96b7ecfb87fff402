#pragma once
// The APN region of the radio's memory: the name as count + text at 0x0050
// (31 text bytes at most) and the password as count + text at 0x0070 (15 at
// most). The read-back takes 64 bytes from 0x0050; its last 16 belong to the
// boot messages and are ignored here.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace pw::apn {

inline constexpr std::uint16_t kNameAddress = 0x0050;
inline constexpr std::uint16_t kPasswordAddress = 0x0070;
inline constexpr int kNameMaxBytes = 31;
inline constexpr int kPasswordMaxBytes = 15;
inline constexpr std::uint16_t kReadAddress = 0x0050;
inline constexpr int kReadCount = 64;
inline constexpr int kReplyLength = 136;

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
