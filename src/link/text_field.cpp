/*
 * Encodes control texts as cp936 and holds them to byte limits. FieldBytes builds on TextBytes, so
 * a character that cannot be encoded is reported before the length is; Cp936Length and SameBytes
 * report it by their return value instead of throwing InputRefused.
 */
#include "link/text_field.h"

#include "link/cp936.h"

namespace pw {

QByteArray TextBytes(const QString& text, const QString& fieldName) {
  const auto bytes = cp936::encode(text);
  if (!bytes)
    throw InputRefused(InputRefused::Kind::NotEncodable, fieldName,
                       QStringLiteral("%1含有无法写入对讲机的字符,请修改后再试!").arg(fieldName));
  return *bytes;
}

QByteArray FieldBytes(const QString& text, const QString& fieldName, int maxBytes) {
  const QByteArray bytes = TextBytes(text, fieldName);
  // With a limit of 31, 15 Chinese characters (30 bytes) pass and 16 (32 bytes) are refused.
  if (bytes.size() > maxBytes)
    throw InputRefused(InputRefused::Kind::TooLong, fieldName,
                       QStringLiteral("%1太长:最多%2个字节(一个汉字占2个字节),现在是%3个字节!")
                           .arg(fieldName)
                           .arg(maxBytes)
                           .arg(bytes.size()));
  return bytes;
}

int Cp936Length(const QString& text) {
  const auto bytes = cp936::encode(text);
  return bytes ? int(bytes->size()) : -1;
}

bool SameBytes(const QByteArray& stored, const QString& screen) {
  const auto bytes = cp936::encode(screen);
  return bytes && *bytes == stored;
}

}  // namespace pw
