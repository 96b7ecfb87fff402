#include "pages/common/field_codec.h"

#include <stdexcept>

#include "link/cp936.h"
#include "link/text_field.h"

namespace pw {
namespace {

bool HasCount(Encoding e) {
  return e == Encoding::CountedText || e == Encoding::PaddedText || e == Encoding::ZeroPaddedId;
}

void CountedOnly(const MemoryField& row) {
  if (!HasCount(row.encoding)) throw std::logic_error(std::string(row.name) + ": no count byte");
}

void ByteOnly(const MemoryField& row) {
  if (row.encoding != Encoding::Byte) throw std::logic_error(std::string(row.name) + ": not a byte");
}

QByteArray ZeroPadded(const MemoryField& row, const QByteArray& id) {
  return QByteArray(qMax(0, row.maxText() - int(id.size())), '0') + id;
}

}  // namespace

QByteArray EncodeField(const MemoryField& row, const QString& text, const QString& caption, const QString& tooLong) {
  CountedOnly(row);
  QByteArray bytes;
  if (tooLong.isEmpty()) {
    bytes = FieldBytes(text, caption, row.maxText());
  } else {
    bytes = TextBytes(text, caption);
    if (bytes.size() > row.maxText()) throw InputRefused(InputRefused::Kind::TooLong, caption, tooLong);
  }
  switch (row.encoding) {
    case Encoding::ZeroPaddedId:
      return char(row.maxText()) + ZeroPadded(row, bytes);
    case Encoding::PaddedText: {
      QByteArray data = CountedText(bytes);
      data.append(row.width - data.size(), char(0xFF));
      return data;
    }
    default:
      return CountedText(bytes);
  }
}

DecodedField DecodeField(const ReadRange& read, const MemoryField& row, const QByteArray& reply, bool mayBeEmpty) {
  CountedOnly(row);
  return DecodeCountedField(reply, read.pos(row), row.width, mayBeEmpty ? 0 : 1, row.maxText());
}

QString ShownField(const ReadRange& read, const MemoryField& row, const QByteArray& reply) {
  const QByteArray text = DecodeField(read, row, reply).text;
  if (row.encoding != Encoding::ZeroPaddedId) return cp936::decode(text);
  int zeros = 0;
  while (zeros < text.size() && text[zeros] == '0') ++zeros;
  return cp936::decode(text.mid(zeros));
}

bool FieldHolds(const ReadRange& read, const MemoryField& row, const QByteArray& reply, const QString& screen,
                bool mayBeEmpty) {
  const DecodedField field = DecodeField(read, row, reply, mayBeEmpty);
  if (!field.accepted) return false;
  if (row.encoding != Encoding::ZeroPaddedId) return SameBytes(field.text, screen);
  // A shorter ID inside the stored one (such as "1" in "000000012345") is not a match.
  const auto id = cp936::encode(screen);
  return id && id->size() <= row.maxText() && field.text == ZeroPadded(row, *id);
}

QByteArray EncodeByte(const MemoryField& row, int value) {
  ByteOnly(row);
  return QByteArray(1, char(value));
}

int DecodeByte(const ReadRange& read, const MemoryField& row, const QByteArray& reply) {
  ByteOnly(row);
  return ByteAt(reply, read.pos(row));
}

}  // namespace pw
