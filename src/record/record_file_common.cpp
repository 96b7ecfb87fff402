/*
 * Names SQLite's two side files by adding fixed suffixes to the path.
 */
#include "record/record_file.h"

namespace pw::record {

QString WriteAheadLogPath(const QString& path) { return path + QStringLiteral("-wal"); }
QString SharedMemoryPath(const QString& path) { return path + QStringLiteral("-shm"); }

}  // namespace pw::record
