// Windows keeps a file's access in its ACL. The record's files get an ACL of
// their own, not inherited from the folder: this user, the system and the
// administrators (who can take any file anyway), as Windows' own tools keep
// private keys. A file whose ACL lets anyone else read it is closed to them
// when the record is opened for writing; one only looked at is left alone.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <system_error>

#include "record/record_file.h"

namespace pw::record {
namespace {

StoreError Refused(const QString& text) { return {StoreError::Kind::CannotOpen, text}; }

QString ErrorText(DWORD code) { return QString::fromStdString(std::system_category().message(int(code))); }
QString LastError() { return ErrorText(GetLastError()); }

struct LocalDeleter {
  void operator()(void* p) const { LocalFree(p); }
};

// This process's user, as a SID string ("S-1-5-21-…").
QString UserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::unique_ptr<BYTE[]> buffer(new BYTE[size ? size : 1]);
  QString sid;
  if (size && GetTokenInformation(token, TokenUser, buffer.get(), size, &size)) {
    LPWSTR text = nullptr;
    if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text)) {
      sid = QString::fromWCharArray(text);
      LocalFree(text);
    }
  }
  CloseHandle(token);
  return sid;
}

// Protected (P): nothing inherited from the folder. A folder's entries are
// inherited (OICI) by what is made in it: SQLite makes the log and its index
// beside the record with what the folder lends.
std::unique_ptr<void, LocalDeleter> OwnerOnlyDescriptor(bool folder = false) {
  const QString user = UserSid();
  if (user.isEmpty()) return nullptr;
  const QString sddl = QStringLiteral("D:P(A;%2;FA;;;%1)(A;%2;FA;;;SY)(A;%2;FA;;;BA)")
                           .arg(user, folder ? QStringLiteral("OICI") : QString());
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(reinterpret_cast<LPCWSTR>(sddl.utf16()),
                                                            SDDL_REVISION_1, &sd, nullptr))
    return nullptr;
  return std::unique_ptr<void, LocalDeleter>(sd);
}

// ERROR_SUCCESS, or why not.
DWORD MakeOwnerOnly(const QString& file) {
  auto sd = OwnerOnlyDescriptor();
  if (!sd) return GetLastError();
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  if (!GetSecurityDescriptorDacl(sd.get(), &present, &dacl, &defaulted)) return GetLastError();
  std::wstring name = QDir::toNativeSeparators(file).toStdWString();
  return SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                               dacl, nullptr);
}

bool IsOneOf(PSID sid, const QStringList& sids) {
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return false;
  const QString s = QString::fromWCharArray(text);
  LocalFree(text);
  return sids.contains(s, Qt::CaseInsensitive);
}

// Makes the folders of `folder` that are missing, each its owner's alone.
bool MakeOwnFolder(const QString& folder) {
  if (QFileInfo(folder).isDir()) return true;
  const QString parent = QFileInfo(folder).absolutePath();
  if (parent == folder || !MakeOwnFolder(parent)) return false;
  auto sd = OwnerOnlyDescriptor(true);
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), sd.get(), FALSE};
  const std::wstring name = QDir::toNativeSeparators(folder).toStdWString();
  return CreateDirectoryW(name.c_str(), sd ? &attributes : nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

bool SyncToDisk(const QString& file, QString* why) {
  const HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(file).utf16()), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *why = LastError();
    return false;
  }
  const bool synced = FlushFileBuffers(h);
  if (!synced) *why = LastError();
  CloseHandle(h);
  return synced;
}

bool OpenToOthers(const QString& file) {
  if (!QFileInfo::exists(file)) return false;
  const std::wstring name = QDir::toNativeSeparators(file).toStdWString();
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                            nullptr, &sd) != ERROR_SUCCESS)
    return false;  // nothing Windows will say
  std::unique_ptr<void, LocalDeleter> owned(sd);
  if (!dacl) return true;  // no ACL at all: everyone may
  const QStringList ours{UserSid(), QStringLiteral("S-1-5-18"), QStringLiteral("S-1-5-32-544")};
  const ACCESS_MASK reading = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    const auto* header = static_cast<ACE_HEADER*>(ace);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE)) continue;
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    if (!(allowed->Mask & reading)) continue;
    if (!IsOneOf(const_cast<DWORD*>(&allowed->SidStart), ours)) return true;
  }
  return false;
}

QString CloseToOthersCommand(const QStringList& files) {
  // /inheritance:r drops what the folder lends, /grant:r leaves this user alone.
  QStringList commands;
  for (const QString& f : files)
    commands << QStringLiteral("icacls \"%1\" /inheritance:r /grant:r \"%USERNAME%\":F").arg(QDir::toNativeSeparators(f));
  return commands.join(QStringLiteral(" & "));
}

Done PrepareRecordFile(const QString& path, bool readOnly) {
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
    if (readOnly) return Refused(QStringLiteral("编程记录 %1 不存在").arg(path));
    const QString folder = QFileInfo(path).absolutePath();
    if (!MakeOwnFolder(folder)) return Refused(QStringLiteral("无法创建编程记录所在的文件夹 %1").arg(folder));
    // Made with its own ACL, never for a moment with the folder's.
    auto sd = OwnerOnlyDescriptor();
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), sd.get(), FALSE};
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, sd ? &attributes : nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
    } else if (GetLastError() != ERROR_FILE_EXISTS) {  // made by another program at the same moment: checked below
      return Refused(QStringLiteral("无法创建编程记录 %1（%2）").arg(path, LastError()));
    }
  }
  for (const QString& file : {path, WriteAheadLogPath(path), SharedMemoryPath(path)}) {
    const QFileInfo info(file);
    if (info.isSymLink())
      return Refused(QStringLiteral("编程记录 %1 是一个链接，本程序不使用它：请直接指定它所指向的文件").arg(file));
    if (readOnly || !info.exists() || !OpenToOthers(file)) continue;
    if (const DWORD error = MakeOwnerOnly(file); error != ERROR_SUCCESS)
      return Refused(QStringLiteral("编程记录 %1 其他用户也能读取，且无法改为仅本人可读（%2）：请运行 %3")
                         .arg(file, ErrorText(error), CloseToOthersCommand({file})));
  }
  return std::nullopt;
}

}  // namespace pw::record
