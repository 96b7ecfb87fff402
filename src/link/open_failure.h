#pragma once
// Why a serial port would not open, in words for logs and the command line.
// The exchanges never show these: they report "串口已经被使用!".

#include <QString>
#include <QtGlobal>
#ifndef Q_OS_WIN
#include <QSerialPort>
#endif

#include "link/link.h"

namespace pw {

// True when the device is the controlling terminal of a session: the user's
// own terminal (/dev/tty), or a shell's pseudo-terminal. Whatever is written
// there lands on someone's screen or in their shell, the dealer password
// included, so it is never opened as a radio's line. Looks at the node's
// device number only: opening a line to ask would raise and drop its modem
// lines, and open a port another program holds under its feet.
bool IsSessionTerminal(const QString& device);

// True when the name is longer than the system takes: the whole path, one of
// its parts, or (where Qt's serial port is used) the lock file named after it.
// Decided without opening anything.
bool PortNameTooLong(const QString& device);

// The limits themselves, for a name in the system's encoding: `pathMax`
// counts the terminating NUL as PATH_MAX does; `lockName` is the lock file's
// name, or empty where there is none.
bool NameTooLong(const QByteArray& path, const QByteArray& lockName, qsizetype pathMax, qsizetype nameMax);

// `why` is the system's reason in words, when there is one.
QString DescribeOpenFailure(OpenFailure cause, const QString& device, const QString& why = QString());

#ifndef Q_OS_WIN
// Tells the causes apart that QSerialPort lumps together (a lock held by another
// program and a device the user may not open are both a PermissionError).
OpenFailure ClassifyOpenFailure(const QString& device, QSerialPort::SerialPortError error);

// `error` and `detail` are QSerialPort's, told in Chinese for the cases they
// explain best; the port's own words follow in brackets.
QString DescribeOpenFailure(OpenFailure cause, const QString& device, QSerialPort::SerialPortError error,
                            const QString& detail);
#endif

}  // namespace pw
