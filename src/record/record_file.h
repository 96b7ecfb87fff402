#pragma once
// The SQLite record's file (and its -wal and -shm beside it) holds the
// radios' passwords: it is its owner's alone. Made so when created, and an
// existing one that others could read is closed to them (unless the record
// is only looked at, which changes nothing). A file another user owns, or a
// symbolic link (which could point a record written by one user into
// another's file), is refused.

#include <QString>
#include <QStringList>

#include "record/record.h"

namespace pw::record {

// Before SQLite opens `path`: creates it (and its folder) unless `readOnly`.
Done PrepareRecordFile(const QString& path, bool readOnly);

// Whether users other than the file's owner can read `file`: on Windows,
// whether its ACL lets anyone in but this user, the system and the
// administrators (who can take any file anyway).
bool OpenToOthers(const QString& file);
// The command a dealer runs to close `files` to others.
QString CloseToOthersCommand(const QStringList& files);

// Everything written to `file` so far is on the disk when this returns
// true; otherwise `why` says what the system refused.
bool SyncToDisk(const QString& file, QString* why);

// The files SQLite keeps beside the record while it is in use.
QString WriteAheadLogPath(const QString& path);
QString SharedMemoryPath(const QString& path);

}  // namespace pw::record
