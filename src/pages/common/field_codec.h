#pragma once
// A field encoded, decoded and compared as its layout row says: its address,
// its width and its Encoding. A page's region code names the row and what the
// row cannot say (the message of a text too long, whether an empty count is a
// stored value, what a byte's values mean, texts that hold several values).

#include <QByteArray>
#include <QString>

#include "link/fields.h"
#include "pages/common/layout.h"

namespace pw {

// The frame data of a field with a count byte: CountedText gives count and
// text, PaddedText fills with 0xFF to the width, ZeroPaddedId gives the count
// maxText() and "0" in front of a shorter ID. Throws InputRefused for a
// character cp936 cannot represent or a text over the row's maxText();
// `tooLong`, when given, is the message of the latter.
QByteArray EncodeField(const MemoryField& row, const QString& text, const QString& caption,
                       const QString& tooLong = QString());

// The field as the read reply holds it. A count of 0 is accepted where the
// field may be stored empty.
DecodedField DecodeField(const ReadRange& read, const MemoryField& row, const QByteArray& reply,
                         bool mayBeEmpty = false);
// The decoded text as a window shows it; an ID without the "0"s in front.
QString ShownField(const ReadRange& read, const MemoryField& row, const QByteArray& reply);

// Whether the reply holds the window's text in the field, byte for byte; an ID
// is compared whole, padded as it is stored.
bool FieldHolds(const ReadRange& read, const MemoryField& row, const QByteArray& reply, const QString& screen,
                bool mayBeEmpty = false);

// A Byte field: its frame data, and its value in the reply (-1 outside it).
QByteArray EncodeByte(const MemoryField& row, int value);
int DecodeByte(const ReadRange& read, const MemoryField& row, const QByteArray& reply);

}  // namespace pw
