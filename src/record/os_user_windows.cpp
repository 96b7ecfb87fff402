#include "record/os_user.h"

namespace pw::record {

// Windows sets USERNAME for every logon session.
QString OsUserName() {
  const QString user = qEnvironmentVariable("USERNAME");
  return user.isEmpty() ? qEnvironmentVariable("USER") : user;
}

}  // namespace pw::record
