/*
 * Gathers facts about serial devices and the programs that may interfere with them, and draws
 * verdicts from those facts. ReadDeviceAccess fills a DeviceAccess, which JudgeAccess then ranks
 * without touching the system; the other checks stand alone and share no state. A text file that
 * cannot be opened through ReadText counts as empty, so the check built on it answers "not found"
 * and reports no error.
 */
#include "host/setup_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>
#endif

namespace pw::host {
namespace {

QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

// Follows links such as those in /dev/serial/by-id to the node's own name, because sysfs lists
// ttys by that name. A path that does not resolve keeps its last component.
QString NodeName(const QString& devicePath, const SystemPaths& paths) {
  const QFileInfo file(paths.devFile(devicePath));
  const QString resolved = file.canonicalFilePath();
  return QFileInfo(resolved.isEmpty() ? file.absoluteFilePath() : resolved).fileName();
}

}  // namespace

DeviceAccess ReadDeviceAccess(const QString& devicePath, const SystemPaths& paths) {
  DeviceAccess access;
  const QByteArray file = QFile::encodeName(paths.devFile(devicePath));
#ifdef Q_OS_UNIX
  struct stat st {};
  // Any failure of stat leaves every field at its default, which JudgeAccess reports as Missing.
  if (::stat(file.constData(), &st) != 0) return access;
  access.exists = true;
  access.canOpen = ::access(file.constData(), R_OK | W_OK) == 0;
  // Both bits must be set: mode 0660 passes, 0640 does not.
  access.groupMayOpen = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
  const group* g = ::getgrgid(st.st_gid);
  access.group = g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
  if (g) {
    const passwd* user = ::getpwuid(::getuid());
    if (user) {
      for (char** member = g->gr_mem; *member; ++member)
        if (std::strcmp(*member, user->pw_name) == 0) access.listedInGroup = true;
      // The primary group is recorded in the user's passwd entry and need not appear among gr_mem,
      // so it is compared separately.
      if (user->pw_gid == st.st_gid) access.listedInGroup = true;
    }
  }
  // The first call only asks for the number of supplementary groups. The effective group is tested
  // on its own afterwards, since getgroups need not include it.
  const int count = ::getgroups(0, nullptr);
  std::vector<gid_t> groups(count > 0 ? count : 0);
  if (count > 0 && ::getgroups(count, groups.data()) == count)
    for (gid_t gid : groups)
      if (gid == st.st_gid) access.inGroupNow = true;
  if (::getegid() == st.st_gid) access.inGroupNow = true;
#else
  access.exists = QFileInfo::exists(QString::fromLocal8Bit(file));
  access.canOpen = access.exists;
#endif
  return access;
}

AccessVerdict JudgeAccess(const DeviceAccess& access) {
  if (!access.exists) return AccessVerdict::Missing;
  if (access.canOpen) return AccessVerdict::Ok;
  // A session that already has the group and is still refused gains nothing by joining, so this
  // test must precede the one on listedInGroup.
  if (!access.groupMayOpen || access.inGroupNow) return AccessVerdict::NoGroupGrants;
  return access.listedInGroup ? AccessVerdict::LogInAgain : AccessVerdict::JoinGroup;
}

bool ProgramRuns(const QString& name, const SystemPaths& paths) {
  const QDir proc(paths.proc);
  for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool isPid = false;
    entry.toLongLong(&isPid);
    // /proc also holds folders that are not processes, hence the number test. Linux cuts comm to
    // 15 characters, so name has to be given in that form.
    if (isPid && ReadText(proc.filePath(entry + QStringLiteral("/comm"))).trimmed() == name) return true;
  }
  return false;
}

std::optional<bool> ModemManagerIgnores(const QString& devicePath, const SystemPaths& paths) {
  // sysfs gives the device number; udev keeps its record under c<major>:<minor>.
  const QString node = NodeName(devicePath, paths);
  const QString number = ReadText(paths.sys + QStringLiteral("/class/tty/") + node + QStringLiteral("/dev")).trimmed();
  if (number.isEmpty()) return std::nullopt;
  // A number of 188:0 leads to the record c188:0.
  QFile record(QDir(paths.udevData).filePath(QStringLiteral("c") + number));
  if (!record.open(QIODevice::ReadOnly)) return std::nullopt;
  const QStringList lines = QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'));
  return lines.contains(QStringLiteral("E:ID_MM_DEVICE_IGNORE=1"));
}

bool UdevRuleInstalled(const QString& fileName, const SystemPaths& paths) {
  for (const QString& dir : paths.udevRules)
    if (QFileInfo::exists(QDir(dir).filePath(fileName))) return true;
  return false;
}

std::optional<QString> InstalledVersion(const QString& package, const SystemPaths& paths) {
  // Stanzas of "Field: value" lines, separated by blank lines.
  const QStringList stanzas = ReadText(paths.dpkgStatus).split(QStringLiteral("\n\n"));
  for (const QString& stanza : stanzas) {
    QString name, status, version;
    for (const QString& line : stanza.split(QLatin1Char('\n'))) {
      if (line.startsWith(QLatin1String("Package: "))) name = line.mid(9).trimmed();
      else if (line.startsWith(QLatin1String("Status: "))) status = line.mid(8).trimmed();
      else if (line.startsWith(QLatin1String("Version: "))) version = line.mid(9).trimmed();
    }
    // A removed package can keep its stanza, with a status like "deinstall ok config-files". The
    // space before "installed" also rejects "not-installed" and "half-installed".
    if (name == package && status.endsWith(QLatin1String(" installed"))) return version;
  }
  return std::nullopt;
}

bool BrlttyGrabsCh340(const QString& debianVersion) {
  // [epoch:]upstream[-revision]; the upstream part's first two numbers decide.
  static const QRegularExpression upstream(QStringLiteral("^(?:\\d+:)?(\\d+)\\.(\\d+)"));
  const QRegularExpressionMatch m = upstream.match(debianVersion);
  if (!m.hasMatch()) return false;
  const int major = m.captured(1).toInt();
  const int minor = m.captured(2).toInt();
  // Compared as numbers: 1:6.4-2 gives 6 and 4, so true, while 6.10 gives false.
  return major < 6 || (major == 6 && minor < 5);
}

bool ReadableByOthers(const QString& file) {
#ifdef Q_OS_WIN
  Q_UNUSED(file);
  return false;
#else
  const QFileInfo info(file);
  if (!info.exists()) return false;
  return info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther);
#endif
}

}  // namespace pw::host
