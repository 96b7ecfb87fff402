/*
 * Widens who may read one file by adding to the permissions it already has; the returned bool
 * tells whether that worked.
 */
#pragma once
// Lets everyone read a file: on Windows an entry for Everyone added to its
// ACL, elsewhere the mode's read bit for others.

#include <QFile>
#include <QString>
#ifdef Q_OS_WIN
#include <QDir>
#include <windows.h>
#include <aclapi.h>
#endif

namespace pw::test {

inline bool OpenToEveryone(const QString& path) {
#ifdef Q_OS_WIN
  const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
  PACL old = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  // `old` comes back pointing into `sd`, so `sd` must stay allocated until SetEntriesInAclW has
  // merged the old entries into the new list.
  if (GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &old, nullptr,
                            &sd) != ERROR_SUCCESS)
    return false;
  wchar_t everyone[] = L"EVERYONE";
  EXPLICIT_ACCESS_W access{};
  access.grfAccessPermissions = GENERIC_READ;
  access.grfAccessMode = GRANT_ACCESS;
  access.grfInheritance = NO_INHERITANCE;
  access.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
  access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  access.Trustee.ptstrName = everyone;
  PACL acl = nullptr;
  // `acl` is a separate allocation; if this step fails, the file's own ACL is left untouched.
  bool done = SetEntriesInAclW(1, &access, old, &acl) == ERROR_SUCCESS;
  std::wstring target = name;
  done = done && SetNamedSecurityInfoW(target.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                                       nullptr) == ERROR_SUCCESS;
  if (acl) LocalFree(acl);
  LocalFree(sd);
  return done;
#else
  // setPermissions replaces the whole set, hence the OR with the current one: 0600 becomes 0604.
  return QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther);
#endif
}

}  // namespace pw::test
