/*
 * Encodes the two boot messages for writing, and decodes or checks the single reply that covers
 * both. Text goes through cp936 bytes into a counted field; a reply is taken apart at fixed
 * positions derived from the layout. Verification and display share those positions, so a layout
 * change reaches both.
 */
#include "pages/boot/boot_region.h"

#include "link/cp936.h"
#include "link/fields.h"
#include "link/protocol.h"
#include "link/text_field.h"
#include "pages/boot/boot_description.h"

namespace pw::boot {
namespace {

using namespace layout;

// One limit and one width serve both messages.
static_assert(kMessage1.width == kMessage2.width);
constexpr int kWidth = kMessage1.width;
constexpr int kMessage1Pos = kRead.pos(kMessage1);
constexpr int kMessage2Pos = kRead.pos(kMessage2);

QByteArray MessageData(const QString& text, const QString& name) {
  const QByteArray bytes = TextBytes(text, name);
  // The limit counts cp936 bytes, not characters: nine two-byte Chinese characters make 18 and
  // pass, a tenth makes 20 and is refused.
  if (bytes.size() > kMaxBytes) throw InputRefused(InputRefused::Kind::TooLong, name, kTooLong);
  return CountedText(bytes);
}

bool Matches(const QByteArray& reply, int pos, const QString& screen) {
  const int count = ByteAt(reply, pos);
  // Count 0 is settled here because the decoder is asked for 1 to 18 bytes; old bytes left after
  // the count are ignored.
  if (count == 0) return screen.isEmpty();
  const DecodedField field = DecodeCountedField(reply, pos, kWidth, 1, kMaxBytes);
  return field.accepted && SameBytes(field.text, screen);
}

QString Shown(const QByteArray& reply, int pos) {
  return cp936::decode(DecodeCountedField(reply, pos, kWidth, 1, kMaxBytes).text);
}

}  // namespace

QByteArray Message1Data(const BootValues& v) {
  return MessageData(v.message1, fields::Message1().caption);
}

QByteArray Message2Data(const BootValues& v) {
  return MessageData(v.message2, fields::Message2().caption);
}

QString VerifyBootMessageReply(const QByteArray& reply, const BootValues& screen) {
  if (reply.size() != kReplyLength) return QStringLiteral("11");
  const bool first = Matches(reply, kMessage1Pos, screen.message1);
  const bool second = Matches(reply, kMessage2Pos, screen.message2);
  return first && second ? QString() : QStringLiteral("11");
}

BootDisplay ShowBootMessageReply(const QByteArray& reply) {
  return {Shown(reply, kMessage1Pos), Shown(reply, kMessage2Pos)};
}

}  // namespace pw::boot
