#pragma once
// A settings file made from what the windows hold, in the format that
// `batch --profile`, `write --profile` and 批量编程 read: the passwords only
// when asked for, the file readable by its owner only and replaced at once,
// so that a failure never leaves half a file.

#include <QString>
#include <variant>

#include "programming/files/profile.h"

namespace pw::programming {

// `held`: each page the dealer filled in, with every field as its window
// shows it (an empty field as ""). A field the page writes empty is kept
// empty; another one left empty is left out, for the plan to give; a
// password only `withPasswords`. Refused, with the window's message, when a
// value is one the window would not write, or when nothing is left to save.
std::variant<Profile, QString> ProfileToSave(const Profile& held, bool withPasswords);

// Replaces the file at once, readable by its owner only (on Windows the
// file keeps the rights of the folder it is in: the user's own folder is
// the user's alone). False with a message when it cannot.
bool SaveProfileFile(const QString& path, const Profile& profile, QString* error);

}  // namespace pw::programming
