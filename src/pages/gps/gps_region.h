#pragma once
// The GPS region of the radio's memory, read back as 64 bytes from 0x0080:
// address-and-port text as count + text at 0x0080 (31 text bytes at most),
// the device ID at 0x00A0 as the count 12 and twelve characters padded on the
// left with "0", the terminal ID at 0x00B0 as count + text in a frame whose
// count is always 8. The boot messages share 0x0080-0x00A5. The radio also
// gets "ATE0" and a carriage return at 0x00F0 from every write and read.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace pw::gps {

inline constexpr std::uint16_t kAtAddress = 0x00F0;
inline constexpr int kAtCount = 5;
inline constexpr std::uint16_t kAddressPortAddress = 0x0080;
inline constexpr int kAddressPortMaxBytes = 31;
inline constexpr std::uint16_t kDeviceIdAddress = 0x00A0;
inline constexpr int kDeviceIdLength = 12;
inline constexpr std::uint16_t kTerminalIdAddress = 0x00B0;
inline constexpr int kTerminalIdMaxBytes = 7;
inline constexpr int kTerminalIdFrameCount = 8;
inline constexpr std::uint16_t kReadAddress = 0x0080;
inline constexpr int kReadCount = 64;
inline constexpr int kReplyLength = 136;

struct GpsValues {
  QString dealerPassword;  // the main window's Edit1
  QString address;         // t9
  QString port;            // t10
  QString deviceId;        // t11
  QString terminalId;      // t12
};

// The five bytes stored at 0x00F0: "ATE0" and a carriage return.
QByteArray AtData();

// The data of each write frame. Throw InputRefused for a text that does not
// fit its field or holds a character cp936 cannot represent.
QByteArray AddressPortData(const GpsValues& v);  // CountedText of t9 "," t10
QByteArray DeviceIdData(const GpsValues& v);     // 0x0C and the padded ID: 13 bytes
QByteArray TerminalIdData(const GpsValues& v);   // N, the text, 0xFF fill: 8 bytes

// The device ID as stored: "0" in front up to 12 bytes.
QByteArray PaddedDeviceId(const QByteArray& id);

// "" when the 136-character read-back holds the four fields, "11" otherwise.
QString VerifyGpsReply(const QByteArray& reply, const GpsValues& screen);

struct GpsDisplay {
  QString address;
  QString port;
  QString deviceId;  // leading "0" characters dropped
  QString terminalId;
};
GpsDisplay ShowGpsReply(const QByteArray& reply);

}  // namespace pw::gps
