#pragma once
// What the system or Qt says when something fails, in Chinese. Their own texts
// are English ("No such file or directory", "Permission error while locking
// the device") and would stand in the middle of a Chinese message; the
// original follows in brackets, for whoever helps the dealer.

#include <QFileDevice>
#include <QJsonParseError>
#include <QString>
#include <QtGlobal>
#ifndef Q_OS_WIN
#include <QSerialPort>
#endif

namespace pw {

// An errno value, e.g. "文件或目录不存在（No such file or directory）".
QString DescribeSystemError(int errnoValue);

// A file's error; `original` is QFileDevice::errorString().
QString DescribeSystemError(QFileDevice::FileError error, const QString& original);

#ifndef Q_OS_WIN
// A serial port's error; `original` is QSerialPort::errorString().
QString DescribeSystemError(QSerialPort::SerialPortError error, const QString& original);
#endif

// Why a text is not JSON, with where it stopped being JSON.
QString DescribeSystemError(const QJsonParseError& error);

}  // namespace pw
