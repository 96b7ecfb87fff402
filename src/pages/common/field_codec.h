#pragma once
// A counted text field encoded, decoded and compared as its layout row says:
// its address, its width and its Encoding. A page's region code names the row
// and what the row cannot say (the message of a text too long, whether an
// empty count is a stored value).

#include <QByteArray>
#include <QString>

#include "link/fields.h"
#include "pages/common/layout.h"

namespace pw {

// The frame data of a CountedText field: count byte and text. Throws
// InputRefused for a character cp936 cannot represent or a text over the row's
// maxText(); `tooLong`, when given, is the message of the latter.
QByteArray EncodeField(const MemoryField& row, const QString& text, const QString& caption,
                       const QString& tooLong = QString());

// The field as the read reply holds it. A count of 0 is accepted where the
// field may be stored empty.
DecodedField DecodeField(const ReadRange& read, const MemoryField& row, const QByteArray& reply,
                         bool mayBeEmpty = false);
// The decoded text as a window shows it.
QString ShownField(const ReadRange& read, const MemoryField& row, const QByteArray& reply);

// Whether the reply holds the window's text in the field, byte for byte.
bool FieldHolds(const ReadRange& read, const MemoryField& row, const QByteArray& reply, const QString& screen,
                bool mayBeEmpty = false);

}  // namespace pw
