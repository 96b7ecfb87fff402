#pragma once
// Facts about the system that decide whether a programming cable works, and
// the judgements on them. Reading the facts is the system's part; judging is
// pure, so that each case is tested without the system.

#include <QString>
#include <optional>

#include "host/system_paths.h"

namespace pw::host {

// Whether the user may open a device, and what would let them.
struct DeviceAccess {
  bool exists = false;
  bool canOpen = false;      // read and write allowed now
  bool groupMayOpen = false;  // the device's group has read and write
  QString group;             // the device's group, by name when it has one
  bool inGroupNow = false;   // this session has the group
  bool listedInGroup = false;  // the group database lists the user (a new login would have it)
};
DeviceAccess ReadDeviceAccess(const QString& devicePath, const SystemPaths& paths);

enum class AccessVerdict {
  Ok,
  Missing,
  JoinGroup,      // joining the device's group grants it
  LogInAgain,     // already joined; the session predates it
  NoGroupGrants,  // the group may not open it either: a udev rule must
};
AccessVerdict JudgeAccess(const DeviceAccess& access);

// A process of this name runs (as /proc/PID/comm names it).
bool ProgramRuns(const QString& name, const SystemPaths& paths);

// udev marked the tty for ModemManager to leave alone (ID_MM_DEVICE_IGNORE);
// nullopt when udev has no record of it.
std::optional<bool> ModemManagerIgnores(const QString& devicePath, const SystemPaths& paths);

// A udev rule of this file name is installed.
bool UdevRuleInstalled(const QString& fileName, const SystemPaths& paths);

// The installed version of a Debian package; nullopt when it is not installed.
std::optional<QString> InstalledVersion(const QString& package, const SystemPaths& paths);

// brltty before 6.5 claims every CH340 (1a86:7523) as a braille display and
// takes it from the serial driver; 6.5 moved such generic adapters out of its
// default rules.
bool BrlttyGrabsCh340(const QString& debianVersion);

// The file (settings, a password file, a plan) exists and users other than
// its owner may read it. Always false on Windows: there a file's access is in
// its ACL, which Qt's permission bits do not show, and a file in the user's
// profile is the user's alone.
bool ReadableByOthers(const QString& file);

}  // namespace pw::host
