#pragma once
// What the Win32 serial device tells about a failure, as pure functions.
#include <QString>
#include <QtGlobal>

#include "link/link.h"
#include "link/serial_device.h"

#ifdef Q_OS_WIN
namespace pw {

// The cause of an open that failed with this GetLastError() value.
OpenFailure ClassifyWin32OpenError(unsigned long error);

// The error in Chinese, the system's own words in brackets.
QString DescribeWin32Error(unsigned long error);

// "COM5" -> "\\.\COM5": the device namespace, which also reaches COM10 and up.
QString Win32DevicePath(const QString& name);

}  // namespace pw
#endif
