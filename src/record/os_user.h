#pragma once
// Who is programming, as the operating system knows the user: the login
// name of this process's user. One implementation per platform.

#include <QString>

namespace pw::record {

// USER where the session sets it; else the account the process runs as.
QString OsUserName();

}  // namespace pw::record
