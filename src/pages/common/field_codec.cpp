#include "pages/common/field_codec.h"

#include <stdexcept>

#include "link/cp936.h"
#include "link/text_field.h"

namespace pw {
namespace {

void CountedOnly(const MemoryField& row) {
  if (row.encoding != Encoding::CountedText) throw std::logic_error(std::string(row.name) + ": not a counted text");
}

}  // namespace

QByteArray EncodeField(const MemoryField& row, const QString& text, const QString& caption, const QString& tooLong) {
  CountedOnly(row);
  if (tooLong.isEmpty()) return CountedText(FieldBytes(text, caption, row.maxText()));
  const QByteArray bytes = TextBytes(text, caption);
  if (bytes.size() > row.maxText()) throw InputRefused(InputRefused::Kind::TooLong, caption, tooLong);
  return CountedText(bytes);
}

DecodedField DecodeField(const ReadRange& read, const MemoryField& row, const QByteArray& reply, bool mayBeEmpty) {
  CountedOnly(row);
  return DecodeCountedField(reply, read.pos(row), row.width, mayBeEmpty ? 0 : 1, row.maxText());
}

QString ShownField(const ReadRange& read, const MemoryField& row, const QByteArray& reply) {
  return cp936::decode(DecodeField(read, row, reply).text);
}

bool FieldHolds(const ReadRange& read, const MemoryField& row, const QByteArray& reply, const QString& screen,
                bool mayBeEmpty) {
  const DecodedField field = DecodeField(read, row, reply, mayBeEmpty);
  return field.accepted && SameBytes(field.text, screen);
}

}  // namespace pw
