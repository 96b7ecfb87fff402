#pragma once
// Why a page will not take some values on some port, decided before anything
// is sent. The windows show the message; the command line names the fields and
// exits without touching the radio; a batch checks every row with it first.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace pw {

struct Refusal {
  enum class Kind {
    NoLogin,        // no port or no dealer password: the message says which
    EmptyFields,    // fields the page cannot write empty
    NotEncodable,   // a character code page 936 cannot hold
    TooLong,        // more bytes than the radio's field holds
    Invalid,        // a value the field's typing rules would never let in
  };
  Kind kind;
  QStringList fields;  // labels of the fields concerned, in the window's order
  QString message;     // as the window shows it
};

using MaybeRefusal = std::optional<Refusal>;

// A label and the text its field holds.
using LabelledText = std::pair<QString, QString>;

// EmptyFields (or `kind`) naming every field whose text is empty, in the order
// given; nothing when all are filled.
MaybeRefusal EmptyFieldsRefusal(const QString& message, const QList<LabelledText>& fields,
                                Refusal::Kind kind = Refusal::Kind::EmptyFields);

// Runs the encoders of every value that will be sent; the first text they
// refuse becomes the refusal.
MaybeRefusal EncodingRefusal(const std::function<void()>& encodeAll);

// The first refusal of the checks, in order.
MaybeRefusal FirstRefusal(std::initializer_list<std::function<MaybeRefusal()>> checks);

}  // namespace pw
