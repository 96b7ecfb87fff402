#pragma once
// The GPS region of the radio's memory (gps_layout.h draws it): the server's
// address and port as one counted text, the device ID as the count 12 and
// twelve characters, the terminal ID as a counted text filled to 8 bytes, and
// the echo-off command every write and read stores.

#include <QByteArray>
#include <QString>

#include "pages/gps/gps_layout.h"

namespace pw::gps {

inline constexpr int kReplyLength = layout::kRead.replyLength();

struct GpsValues {
  QString dealerPassword;  // the main window's Edit1
  QString address;         // t9
  QString port;            // t10
  QString deviceId;        // t11
  QString terminalId;      // t12
};

// The five bytes stored at 0x00F0: "ATE0" and a carriage return.
QByteArray EchoOffCommandData();

// The data of each write frame. Throw InputRefused for a text that does not
// fit its field or holds a character cp936 cannot represent.
QByteArray AddressPortData(const GpsValues& v);  // CountedText of t9 "," t10
QByteArray DeviceIdData(const GpsValues& v);     // 0x0C and the padded ID: 13 bytes
QByteArray TerminalIdData(const GpsValues& v);   // N, the text, 0xFF fill: 8 bytes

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
