#pragma once
// A value as a refusal quotes it: “value”. A long one (a file pasted where a
// word belongs) is cut: its first characters, "…", and how long it is, so that
// the message stays readable and still says what was refused. Pure.

#include <QString>

namespace pw {

QString Quoted(const QString& value);

}  // namespace pw
