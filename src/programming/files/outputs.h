#pragma once
// The files a command will write (-o, --report, --trace), checked before any
// radio is touched: a result that cannot be kept is found out before the
// radio is read or written, and no output may overwrite a file the command
// reads (a plan, a profile, a password file) or another output.

#include <QList>
#include <QString>
#include <QStringList>

namespace pw::programming {

struct OutputFile {
  QString path;
  QString what;  // "报告文件", "跟踪文件", ...
};

// The first output that cannot be written, as a message; empty when all can.
// Empty paths are left out.
QString CheckOutputs(const QList<OutputFile>& outputs, const QStringList& inputs);

// Whether the path names something other than a regular file (a device, a
// FIFO, a socket): such a file is written into as it is, never replaced, and
// its owner and mode are left alone.
bool IsSpecialFile(const QString& path);

}  // namespace pw::programming
