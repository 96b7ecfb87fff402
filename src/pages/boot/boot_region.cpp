#include "pages/boot/boot_region.h"

#include "pages/boot/boot_description.h"
#include "pages/common/field_codec.h"

// Both messages are counted texts as their rows say; what the rows cannot say:
// the window's own message for a text too long, and a count of 0 is a stored
// empty message.
namespace pw::boot {

using namespace layout;

// The message names both limits at once.
static_assert(kMessage1.width == kMessage2.width);

QByteArray Message1Data(const BootValues& v) {
  return EncodeField(kMessage1, v.message1, fields::Message1().caption, kTooLong);
}

QByteArray Message2Data(const BootValues& v) {
  return EncodeField(kMessage2, v.message2, fields::Message2().caption, kTooLong);
}

QString VerifyBootMessageReply(const QByteArray& reply, const BootValues& screen) {
  const bool holds = reply.size() == kRead.replyLength() && FieldHolds(kRead, kMessage1, reply, screen.message1, true) &&
                     FieldHolds(kRead, kMessage2, reply, screen.message2, true);
  return holds ? QString() : QStringLiteral("11");
}

BootDisplay ShowBootMessageReply(const QByteArray& reply) {
  return {ShownField(kRead, kMessage1, reply), ShownField(kRead, kMessage2, reply)};
}

}  // namespace pw::boot
