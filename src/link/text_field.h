#pragma once
// Turns a control's text into the bytes of its field, or refuses it with a
// message that names the field. Limits are byte counts of the cp936 form.

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace pw {

// A value that cannot go to the radio as it stands: a character code page 936
// cannot hold, or too long for its field. Carries the field's name and the
// message the user sees.
class InputRefused : public std::runtime_error {
 public:
  enum class Kind { NotEncodable, TooLong };
  InputRefused(Kind kind, const QString& field, const QString& message)
      : std::runtime_error(message.toStdString()), kind_(kind), field_(field), message_(message) {}
  Kind kind() const { return kind_; }
  const QString& field() const { return field_; }
  const QString& message() const { return message_; }

 private:
  Kind kind_;
  QString field_;
  QString message_;
};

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
