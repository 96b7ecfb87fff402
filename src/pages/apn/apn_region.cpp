/*
 * Turns the APN values into counted field data and takes a read-back apart again. Name() and
 * Password() do the decoding for both the comparison after a write and the display after a read,
 * so the two agree on what each field holds.
 */
#include "pages/apn/apn_region.h"

#include "link/cp936.h"
#include "link/fields.h"
#include "link/text_field.h"
#include "pages/apn/apn_description.h"

namespace pw::apn {
namespace {

using namespace layout;

constexpr int kNamePos = kRead.pos(kName);
constexpr int kPasswordPos = kRead.pos(kPassword);

DecodedField Name(const QByteArray& reply) {
  // Counts from 1 to 31 are accepted, so a count of 0 is out of range.
  return DecodeCountedField(reply, kNamePos, kName.width, 1, kNameMaxBytes);
}
DecodedField Password(const QByteArray& reply) {
  return DecodeCountedField(reply, kPasswordPos, kPassword.width, 1, kPasswordMaxBytes);
}

}  // namespace

QByteArray NameData(const ApnValues& v) {
  return CountedText(FieldBytes(v.name, fields::Name().caption, kNameMaxBytes));
}

QByteArray PasswordData(const ApnValues& v) {
  return CountedText(FieldBytes(v.password, fields::Password().caption, kPasswordMaxBytes));
}

QString VerifyApnReply(const QByteArray& reply, const ApnValues& screen) {
  // Checked before decoding, so a reply of another length is a mismatch whatever it holds.
  if (reply.size() != kReplyLength) return QStringLiteral("11");
  bool mismatch = false;
  const DecodedField name = Name(reply);
  if (!name.accepted || !SameBytes(name.text, screen.name)) mismatch = true;
  const DecodedField password = Password(reply);
  if (!password.accepted || !SameBytes(password.text, screen.password)) mismatch = true;
  return mismatch ? QStringLiteral("11") : QString();
}

ApnDisplay ShowApnReply(const QByteArray& reply) {
  return {cp936::decode(Name(reply).text), cp936::decode(Password(reply).text)};
}

}  // namespace pw::apn
