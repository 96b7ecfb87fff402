#pragma once
// The one boundary between QString (controls) and the radio's code page 936
// bytes, through ICU's Windows 936 table (0x80 is the euro sign). Bytes that are
// not valid cp936 decode to private-use code points U+10FF00 + byte and encode
// back to the same byte, so reading a radio and writing it again never changes
// what the user did not touch.

#include <QByteArray>
#include <QString>
#include <optional>

namespace pw::cp936 {

// nullopt when the text holds a character code page 936 cannot represent, or
// raw-byte code points whose bytes would read back as something else.
std::optional<QByteArray> encode(const QString& text);
QString decode(const QByteArray& bytes);

}  // namespace pw::cp936
