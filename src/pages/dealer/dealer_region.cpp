#include "pages/dealer/dealer_region.h"

#include "link/text_field.h"
#include "pages/common/field_codec.h"

// The password is a counted text as its row says; what the row cannot say:
// this window's own captions, and its login with the current password typed here.
namespace pw::dealer {

using namespace layout;

QByteArray LoginPassword(const DealerValues& v) {
  return TextBytes(v.oldPassword, QStringLiteral("旧密码"));
}

QByteArray NewPasswordData(const DealerValues& v) {
  return EncodeField(kPassword, v.newPassword, QStringLiteral("新密码"));
}

QString VerifyDealerPasswordReply(const QByteArray& reply, const DealerValues& screen) {
  // A stored count outside 1..7 is no password at all: the radio would unlock
  // with nothing, so it never matches, not even a field emptied meanwhile.
  const bool holds = reply.size() == kRead.replyLength() && FieldHolds(kRead, kPassword, reply, screen.newPassword);
  return holds ? QString() : QStringLiteral("11");
}

}  // namespace pw::dealer
