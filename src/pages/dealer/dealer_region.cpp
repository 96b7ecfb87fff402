#include "pages/dealer/dealer_region.h"

#include "link/fields.h"
#include "link/text_field.h"

namespace pw::dealer {
namespace {

using namespace layout;

constexpr int kPasswordPos = kRead.pos(kPassword);

}  // namespace

QByteArray LoginPassword(const DealerValues& v) {
  return TextBytes(v.oldPassword, QStringLiteral("旧密码"));
}

QByteArray NewPasswordData(const DealerValues& v) {
  return CountedText(FieldBytes(v.newPassword, QStringLiteral("新密码"), kMaxBytes));
}

QString VerifyDealerPasswordReply(const QByteArray& reply, const DealerValues& screen) {
  if (reply.size() != kReplyLength) return QStringLiteral("11");
  // A stored count outside 1..7 is no password at all: the radio would unlock
  // with nothing, so it never matches, not even a field emptied meanwhile.
  const DecodedField stored = DecodeCountedField(reply, kPasswordPos, kPassword.width, 1, kMaxBytes);
  return stored.accepted && SameBytes(stored.text, screen.newPassword) ? QString()
                                                                       : QStringLiteral("11");
}

}  // namespace pw::dealer
