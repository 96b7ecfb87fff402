/*
 * Turns failed checks into a Refusal, or nothing when the values pass; FirstRefusal chains the
 * other two, so a page can test for empty fields before it tries its encoders.
 */
#include "pages/common/refusal.h"

#include "link/text_field.h"

namespace pw {

MaybeRefusal EmptyFieldsRefusal(const QString& message, const QList<LabelledText>& fields,
                                Refusal::Kind kind) {
  QStringList empty;
  // A label shared by several empty fields is named once.
  for (const auto& [label, text] : fields)
    if (text.isEmpty() && !empty.contains(label)) empty.append(label);
  if (empty.isEmpty()) return std::nullopt;
  return Refusal{kind, empty, message};
}

MaybeRefusal EncodingRefusal(const std::function<void()>& encodeAll) {
  try {
    encodeAll();
    return std::nullopt;
  } catch (const InputRefused& refused) {
    // Only InputRefused is turned into a refusal; any other exception passes through to the
    // caller.
    const Refusal::Kind kind = refused.kind() == InputRefused::Kind::TooLong ? Refusal::Kind::TooLong
                                                                              : Refusal::Kind::NotEncodable;
    return Refusal{kind, {refused.field()}, refused.message()};
  }
}

MaybeRefusal FirstRefusal(std::initializer_list<std::function<MaybeRefusal()>> checks) {
  // Later checks do not run after a refusal, so they may rely on what earlier ones established.
  for (const auto& check : checks)
    if (MaybeRefusal refusal = check()) return refusal;
  return std::nullopt;
}

}  // namespace pw
