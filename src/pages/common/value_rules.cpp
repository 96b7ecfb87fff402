/*
 * Checks whole values against a field's character set and length, and words each refusal with the
 * field's label. The checks are independent and return nothing for a value that passes, so a
 * caller can chain them. Wrong characters give Invalid, too many give TooLong.
 */
#include "pages/common/value_rules.h"

#include "pages/common/key_rules.h"

namespace pw {

bool HasControlCharacter(const QString& text) {
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control) return true;
  return false;
}

Refusal InvalidValue(const QString& label, const QString& rule) {
  // Both texts go into one arg call, so a percent sign inside the label is not taken for a
  // placeholder.
  return Refusal{Refusal::Kind::Invalid, {label}, QStringLiteral("%1不对：%2").arg(label, rule)};
}

MaybeRefusal NoControlCharacters(const QString& label, const QString& text) {
  if (!HasControlCharacter(text)) return std::nullopt;
  return InvalidValue(label, QStringLiteral("含有控制字符（如换行、制表符或转义符）"));
}

MaybeRefusal DigitsOrLettersUpTo(const QString& label, const QString& text, int maxChars) {
  if (text.isEmpty()) return std::nullopt;
  // Characters are judged before length: with a maximum of 6, "abc-defg" is Invalid, not TooLong.
  // Past this point the text is ASCII, so size() counts characters.
  if (!AllDigitsOrLetters(text))
    return InvalidValue(label, QStringLiteral("只能是数字和英文字母，最多%1个").arg(maxChars));
  if (text.size() > maxChars)
    return Refusal{Refusal::Kind::TooLong, {label},
                   QStringLiteral("%1太长：最多%2个数字或英文字母").arg(label).arg(maxChars)};
  return std::nullopt;
}

MaybeRefusal DigitsUpTo(const QString& label, const QString& text, int maxChars) {
  if (text.isEmpty()) return std::nullopt;
  if (!AllDigits(text)) return InvalidValue(label, QStringLiteral("只能是数字，最多%1位").arg(maxChars));
  if (text.size() > maxChars)
    return Refusal{Refusal::Kind::TooLong, {label}, QStringLiteral("%1太长：最多%2位数字").arg(label).arg(maxChars)};
  return std::nullopt;
}

MaybeRefusal BytesUpTo(const QString& label, const QString& text, int maxBytes) {
  // The limit is inclusive: three two-byte characters fit a maximum of 6, and one more letter is
  // refused.
  if (TypedBytes(text) <= maxBytes) return std::nullopt;
  return Refusal{Refusal::Kind::TooLong, {label},
                 QStringLiteral("%1太长：最多%2个字节（一个汉字占两个字节）").arg(label).arg(maxBytes)};
}

}  // namespace pw
