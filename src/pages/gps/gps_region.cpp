/*
 * Turns the GPS values into the data bytes of the write frames, and a read-back into either a
 * verdict or the texts to show. VerifyGpsReply and ShowGpsReply share the three field decoders,
 * which take their positions from the read range of the layout, so both follow a change made
 * there.
 */
#include "pages/gps/gps_region.h"

#include "link/cp936.h"
#include "link/fields.h"
#include "link/frames.h"
#include "link/text_field.h"
#include "pages/gps/gps_description.h"

namespace pw::gps {
namespace {

using namespace layout;

constexpr int kAddressPortPos = kRead.pos(kAddressPort);
constexpr int kDeviceIdPos = kRead.pos(kDeviceId);
constexpr int kTerminalIdPos = kRead.pos(kTerminalId);

QString AddressPortText(const GpsValues& v) { return v.address + QLatin1Char(',') + v.port; }

DecodedField AddressPort(const QByteArray& reply) {
  // The smallest accepted count is 1, so an empty stored text is not accepted as an address and
  // port.
  return DecodeCountedField(reply, kAddressPortPos, kAddressPort.width, 1, kAddressPortMaxBytes);
}
DecodedField DeviceId(const QByteArray& reply) {
  return DecodeCountedField(reply, kDeviceIdPos, kDeviceId.width, 1, kDeviceIdLength);
}
DecodedField TerminalId(const QByteArray& reply) {
  return DecodeCountedField(reply, kTerminalIdPos, kTerminalId.width, 1, kTerminalIdMaxBytes);
}

}  // namespace

QByteArray EchoOffCommandData() { return frames::EchoOff(); }

QByteArray AddressPortData(const GpsValues& v) {
  return CountedText(
      FieldBytes(AddressPortText(v), QStringLiteral("GPS服务器地址和端口"), kAddressPortMaxBytes));
}

QByteArray PaddedDeviceId(const QByteArray& id) {
  // "ABC" gets 12 - 3 = 9 zeros and becomes "000000000ABC". qMax keeps the fill from going
  // negative: an ID over 12 bytes comes back unchanged.
  return QByteArray(qMax(0, kDeviceIdLength - int(id.size())), '0') + id;
}

QByteArray DeviceIdData(const GpsValues& v) {
  const QByteArray id = FieldBytes(v.deviceId, fields::DeviceId().caption, kDeviceIdLength);
  // The count is the fixed 12 and not the typed length, because the zeros in front are stored as
  // part of the ID.
  return char(kDeviceIdLength) + PaddedDeviceId(id);
}

QByteArray TerminalIdData(const GpsValues& v) {
  const QByteArray id = FieldBytes(v.terminalId, fields::TerminalId().caption, kTerminalIdMaxBytes);
  // The radio takes the terminal ID as a frame of 8 data bytes; the bytes after
  // a shorter ID are filled so that the frame carries what its count says.
  QByteArray data = CountedText(id);
  // For "ABCD" the count and the text take 5 bytes, so 8 - 5 = 3 fill bytes follow; a 7-byte ID
  // needs none.
  data.append(kTerminalIdFrameCount - data.size(), char(0xFF));
  return data;
}

QString VerifyGpsReply(const QByteArray& reply, const GpsValues& screen) {
  // The length comes first because the decoders look at fixed positions in the reply.
  if (reply.size() != kReplyLength) return QStringLiteral("11");
  bool mismatch = false;

  const DecodedField addressPort = AddressPort(reply);
  if (!addressPort.accepted) {
    mismatch = true;
  } else {
    const QList<QByteArray> items = SplitItems(addressPort.text, ',');
    // The size test must stay in front: items[1] does not exist in a list of one.
    if (items.size() < 2 || !SameBytes(items[0], screen.address) ||
        !SameBytes(items[1], screen.port))
      mismatch = true;
  }

  // The whole stored ID against the padded field: a shorter ID inside the
  // stored one (such as "1" in "000000012345") is not a match.
  const DecodedField deviceId = DeviceId(reply);
  const auto screenId = cp936::encode(screen.deviceId);
  // The order matters: an ID that cp936 cannot represent has no bytes to dereference, and
  // PaddedDeviceId would return one that is too long unpadded.
  if (!deviceId.accepted || !screenId || screenId->size() > kDeviceIdLength ||
      deviceId.text != PaddedDeviceId(*screenId))
    mismatch = true;

  const DecodedField terminalId = TerminalId(reply);
  if (!terminalId.accepted || !SameBytes(terminalId.text, screen.terminalId)) mismatch = true;

  return mismatch ? QStringLiteral("11") : QString();
}

GpsDisplay ShowGpsReply(const QByteArray& reply) {
  GpsDisplay d;
  const DecodedField addressPort = AddressPort(reply);
  // Without a "," the text cannot be divided, and both address and port stay empty.
  if (addressPort.accepted && addressPort.text.contains(',')) {
    const QList<QByteArray> items = SplitItems(addressPort.text, ',');
    if (!items.isEmpty()) d.address = cp936::decode(items[0]);
    if (items.size() > 1) d.port = cp936::decode(items[1]);
  }
  QByteArray id = DeviceId(reply).text;
  // Undoes the padding: "000000000ABC" is shown as "ABC". Zeros that were typed in front are
  // dropped as well, and an ID of zeros alone is shown empty.
  int zeros = 0;
  while (zeros < id.size() && id[zeros] == '0') ++zeros;
  d.deviceId = cp936::decode(id.mid(zeros));
  d.terminalId = cp936::decode(TerminalId(reply).text);
  return d;
}

}  // namespace pw::gps
