#pragma once
#include <QByteArray>

namespace pw::test {
// "57 00 10 31" -> bytes; blanks are ignored.
inline QByteArray Hex(const char* spaced) { return QByteArray::fromHex(QByteArray(spaced).replace(' ', "")); }
// bytes -> "57 00 10 31", for readable failure messages.
inline QByteArray Spaced(const QByteArray& bytes) { return bytes.toHex(' ').toUpper(); }
}  // namespace pw::test
