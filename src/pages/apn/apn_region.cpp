#include "pages/apn/apn_region.h"

#include "pages/apn/apn_description.h"
#include "pages/common/field_codec.h"

// Both fields are counted texts as their rows say; what the rows cannot say:
// the read-back's last 16 bytes are the boot messages' and are not compared.
namespace pw::apn {

using namespace layout;

QByteArray NameData(const ApnValues& v) { return EncodeField(kName, v.name, fields::Name().caption); }

QByteArray PasswordData(const ApnValues& v) { return EncodeField(kPassword, v.password, fields::Password().caption); }

QString VerifyApnReply(const QByteArray& reply, const ApnValues& screen) {
  const bool holds = reply.size() == kRead.replyLength() && FieldHolds(kRead, kName, reply, screen.name) &&
                     FieldHolds(kRead, kPassword, reply, screen.password);
  return holds ? QString() : QStringLiteral("11");
}

ApnDisplay ShowApnReply(const QByteArray& reply) {
  return {ShownField(kRead, kName, reply), ShownField(kRead, kPassword, reply)};
}

}  // namespace pw::apn
