#pragma once
// Why a serial port would not open, in words for logs and the command line.
// The exchanges never show these: they report "串口已经被使用!".

#include <QSerialPort>
#include <QString>

#include "link/link.h"

namespace pw {

// Tells the causes apart that QSerialPort lumps together (a lock held by another
// program and a device the user may not open are both a PermissionError).
OpenFailure ClassifyOpenFailure(const QString& device, QSerialPort::SerialPortError error);

// True when the device is the controlling terminal of a session: the user's
// own terminal (/dev/tty), or a shell's pseudo-terminal. Whatever is written
// there lands on someone's screen or in their shell, the dealer password
// included, so it is never opened as a radio's line.
bool IsSessionTerminal(const QString& device);

// `detail` is QSerialPort's own text, kept for the cases it explains best.
QString DescribeOpenFailure(OpenFailure cause, const QString& device, const QString& detail);

}  // namespace pw
