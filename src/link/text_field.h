#pragma once
// Turns a control's text into the bytes of its field, or refuses it with a
// message that names the field. Limits are byte counts of the cp936 form.

#include <QByteArray>
#include <QString>

namespace pw {

// Throws InputRefused when the text holds a character cp936 cannot represent or
// is longer than maxBytes.
QByteArray FieldBytes(const QString& text, const QString& fieldName, int maxBytes);

// The same without a length limit (the login password has no field of its own).
QByteArray TextBytes(const QString& text, const QString& fieldName);

// Byte length of the cp936 form; -1 when it cannot be encoded.
int Cp936Length(const QString& text);

// Byte-for-byte equality of a stored text with a control's text.
bool SameBytes(const QByteArray& stored, const QString& screen);

}  // namespace pw
