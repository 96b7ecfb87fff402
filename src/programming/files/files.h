#pragma once
// Whole files written at once: a reader never sees half of one, and a file
// the command writes (which may hold passwords, accounts and addresses) is
// never readable by others, not even for a moment. A device or a FIFO is
// written into, never replaced.

#include <QByteArray>
#include <QString>

namespace pw::programming {

// Replaces a regular file's content atomically, readable by its owner only;
// writes a device or FIFO in place. False with a message when it cannot (a
// full disk included).
bool SaveFile(const QString& path, const QByteArray& content, QString* error);

// The whole content of a file, or false with a message.
bool LoadFile(const QString& path, const QString& what, QByteArray* content, QString* error);

}  // namespace pw::programming
