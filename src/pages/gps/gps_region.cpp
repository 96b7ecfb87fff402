#include "pages/gps/gps_region.h"

#include "link/cp936.h"
#include "link/fields.h"
#include "link/frames.h"
#include "link/text_field.h"
#include "pages/common/field_codec.h"
#include "pages/gps/gps_description.h"

// The IDs are encoded as their rows say; what the rows cannot say: the
// server's address and port share one counted text, cut at the ",", and the
// echo-off command's bytes are the link's own.
namespace pw::gps {
namespace {

using namespace layout;

QString AddressPortText(const GpsValues& v) { return v.address + QLatin1Char(',') + v.port; }

}  // namespace

QByteArray EchoOffCommandData() { return frames::EchoOff(); }

QByteArray AddressPortData(const GpsValues& v) {
  return EncodeField(kAddressPort, AddressPortText(v), QStringLiteral("GPS服务器地址和端口"));
}

QByteArray DeviceIdData(const GpsValues& v) { return EncodeField(kDeviceId, v.deviceId, fields::DeviceId().caption); }

QByteArray TerminalIdData(const GpsValues& v) {
  return EncodeField(kTerminalId, v.terminalId, fields::TerminalId().caption);
}

QString VerifyGpsReply(const QByteArray& reply, const GpsValues& screen) {
  if (reply.size() != kRead.replyLength()) return QStringLiteral("11");

  const DecodedField addressPort = DecodeField(kRead, kAddressPort, reply);
  const QList<QByteArray> items = SplitItems(addressPort.text, ',');
  const bool addressPortHeld = addressPort.accepted && items.size() >= 2 && SameBytes(items[0], screen.address) &&
                               SameBytes(items[1], screen.port);

  const bool holds = addressPortHeld && FieldHolds(kRead, kDeviceId, reply, screen.deviceId) &&
                     FieldHolds(kRead, kTerminalId, reply, screen.terminalId);
  return holds ? QString() : QStringLiteral("11");
}

GpsDisplay ShowGpsReply(const QByteArray& reply) {
  GpsDisplay d;
  const DecodedField addressPort = DecodeField(kRead, kAddressPort, reply);
  if (addressPort.accepted && addressPort.text.contains(',')) {
    const QList<QByteArray> items = SplitItems(addressPort.text, ',');
    if (!items.isEmpty()) d.address = cp936::decode(items[0]);
    if (items.size() > 1) d.port = cp936::decode(items[1]);
  }
  d.deviceId = ShownField(kRead, kDeviceId, reply);
  d.terminalId = ShownField(kRead, kTerminalId, reply);
  return d;
}

}  // namespace pw::gps
