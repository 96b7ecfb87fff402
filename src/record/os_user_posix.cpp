/*
 * Finds the user's name from USER, else from the account database by effective user ID, and
 * returns an empty string when neither gives one.
 */
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "record/os_user.h"

namespace pw::record {

QString OsUserName() {
  const QString user = qEnvironmentVariable("USER");
  if (!user.isEmpty()) return user;
  // Services and sandboxes often start programs without USER.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A missing account also returns 0, so found must be tested too.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return QString::fromLocal8Bit(found->pw_name);
  return QString();
}

}  // namespace pw::record
