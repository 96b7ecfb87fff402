#pragma once
// The lock files serial programs leave beside a port they hold, as Qt's serial
// port writes and checks them before it touches the device: a file named
// LCK..<port> in the first lock folder it may use, holding the holder's PID,
// program and host on lines (UUCP-style tools write the PID alone). Reading
// one names who holds a port without opening the port.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "link/link.h"

namespace pw {

// The folders Qt's serial port looks in for lock files, in its order.
QStringList SerialLockDirs();

// The lock file's name for a port as Qt's serial port makes it: the path
// without a leading /dev/, its slashes as underscores, after "LCK.."
// (/dev/ttyUSB0 -> LCK..ttyUSB0, /dev/pts/3 -> LCK..pts_3).
QString SerialLockFileName(const QString& port);

// The lock file Qt's serial port checks for `port`: in the first readable
// folder of `dirs` that holds the file or may be written. Empty when none fits.
QString SerialLockFilePath(const QString& port, const QStringList& dirs = SerialLockDirs());

// What a lock file says: Qt's (PID, program, host, ... on lines), an ASCII PID
// alone (UUCP, padded or not), or a bare binary PID (old Kermit-style locks).
std::optional<LockHolder> ParseLockFile(const QByteArray& contents);

// The holder named by the lock file of `port` among `dirs` as Qt picks it, when
// that holder is alive (or on another host, where nobody can tell). Without a
// program line the program comes from the process table where it says.
std::optional<LockHolder> LiveLockHolder(const QString& port, const QStringList& dirs = SerialLockDirs());

// "minicom（进程号 1234）"; our own process is "本程序（进程号 …）"; a holder
// on another host says which.
QString DescribeLockHolder(const LockHolder& holder);

}  // namespace pw
