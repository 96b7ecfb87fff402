#pragma once
// "保存为配置文件…": what the windows hold, shown before it is saved (the
// passwords as stars), the tick box "包括密码", then where to save it.

#include <QString>
#include <optional>

#include "programming/files/profile.h"

class QWidget;

namespace pw {

class FileFolder;

struct ProfileSaveChoice {
  QString path;
  bool withPasswords = false;
};

// Nothing when the dealer cancels either step.
std::optional<ProfileSaveChoice> AskWhereToSaveProfile(QWidget* parent, const programming::Profile& held,
                                                       FileFolder& folder);

// What the dialog lists: a line per page, its fields and values, each
// password as stars.
QString HeldSettingsText(const programming::Profile& held);

}  // namespace pw
