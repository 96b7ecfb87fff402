#pragma once
// Whole files written at once: a reader never sees half of one, and a file
// that holds passwords is never readable by others, not even for a moment.

#include <QByteArray>
#include <QString>

namespace pw::cli {

enum class Access { OwnerOnly, Default };

// Replaces the file's content atomically. False with a message when it cannot.
bool SaveFile(const QString& path, const QByteArray& content, Access access, QString* error);

// The whole content of a file, or false with a message.
bool LoadFile(const QString& path, const QString& what, QByteArray* content, QString* error);

}  // namespace pw::cli
