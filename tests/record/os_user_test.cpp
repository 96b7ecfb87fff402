// The user an entry names, with and without the session's user in the environment.
#include <gtest/gtest.h>

#include "record/os_user.h"

namespace pw::record {
namespace {

// Where the session names its user: Windows sets USERNAME for every logon.
#ifdef Q_OS_WIN
constexpr char kUserVariable[] = "USERNAME";
#else
constexpr char kUserVariable[] = "USER";
#endif

class ScopedUser {
 public:
  explicit ScopedUser(const QByteArray& value)
      : old_(qgetenv(kUserVariable)), had_(qEnvironmentVariableIsSet(kUserVariable)) {
    if (value.isNull()) qunsetenv(kUserVariable);
    else qputenv(kUserVariable, value);
  }
  ~ScopedUser() {
    if (had_) qputenv(kUserVariable, old_);
    else qunsetenv(kUserVariable);
  }

 private:
  QByteArray old_;
  bool had_;
};

TEST(OsUser, TheSessionsUserElseTheProcesssAccount) {
  {
    ScopedUser user("dealer");
    EXPECT_EQ(OsUserName(), QStringLiteral("dealer"));
  }
#ifndef Q_OS_WIN
  ScopedUser none{QByteArray()};
  const QString name = OsUserName();
  EXPECT_FALSE(name.isEmpty()) << "the account the tests run as has a name";
  EXPECT_NE(name, QStringLiteral("dealer"));
#endif
}

}  // namespace
}  // namespace pw::record
