#pragma once
// How the radio keeps texts in its memory, and how fields are taken back out of
// a read reply held as hex text (8 header characters, then two per byte).
// Positions are 1-based character positions in the reply text.

#include <QByteArray>
#include <QList>
#include <optional>

namespace pw {

// Count byte, text, 0xFF fill: always 16 bytes. nullopt for texts over 15 bytes.
std::optional<QByteArray> PaddedField(const QByteArray& text);

// Count byte and text, no fill. The caller keeps the text within its field.
QByteArray CountedText(const QByteArray& text);

struct DecodedField {
  QByteArray text;  // empty when the count was not accepted
  bool accepted = false;
  int count = 0;    // the stored count byte, whatever it was
};

// Field of `width` bytes whose count byte stands at character `pos` of `reply`.
// The count is accepted when lowest <= count <= highest (highest <= width - 1).
DecodedField DecodeCountedField(const QByteArray& reply, int pos, int width, int lowest,
                                int highest);

// The byte value (0..255) of the hex pair at character `pos`; -1 outside the reply.
int ByteAt(const QByteArray& reply, int pos);

// Cuts a decoded text into items at `delimiter`; blanks and control bytes (1..32)
// separate items too, and an item may be double-quoted.
QList<QByteArray> SplitItems(const QByteArray& text, char delimiter);

}  // namespace pw
