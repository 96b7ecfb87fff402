#pragma once
// How `read` shows settings to a person: one "label: value" line per field in
// the windows' order, passwords masked unless asked for. Pure.

#include <QString>

#include "cli/programming_names.h"
#include "programming/files/profile.h"

namespace pw::cli {

QString SettingsText(const Profile& profile, bool withPasswords);

// The text with control and invisible characters escaped (\xNN, \u{NNNN}, "\\").
QString PrintableText(const QString& value);

}  // namespace pw::cli
