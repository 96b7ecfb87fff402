// The serial device on QSerialPort (everywhere but Windows).
#include <QtGlobal>
#ifndef Q_OS_WIN

#include <QCoreApplication>
#include <QSerialPort>
#include <optional>

#include "link/link.h"
#include "link/open_failure.h"
#include "link/port_lock.h"
#include "link/serial_device.h"

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace pw {
namespace {

// True when the descriptor reports that the other end is gone. A hung-up
// terminal reads end-of-file, which QSerialPort turns into an endless run of
// ReadErrors rather than one ResourceError.
bool DeviceGone(QSerialPort& port) {
#ifdef Q_OS_UNIX
  pollfd p{int(port.handle()), POLLIN, 0};
  if (p.fd < 0) return true;
  if (::poll(&p, 1, 0) < 0) return false;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
  Q_UNUSED(port);
  return false;
#endif
}

class QtSerialDevice : public SerialDevice {
 public:
  explicit QtSerialDevice(QObject* parent) : SerialDevice(parent), port_(this) {
    connect(&port_, &QSerialPort::readyRead, this, &SerialDevice::readyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialDevice::handleError);
  }

  // A port another program holds is never opened: its lock file is read first
  // (QSerialPort's own check would take over a lock it deems stale, such as a
  // PID-only one of a running program), then QSerialPort takes the lock before
  // it touches the device. Nothing here opens or probes the device before that.
  void open(const QString& name) override {
    if (const std::optional<LockHolder> holder = LiveLockHolder(name);
        holder && holder->pid != QCoreApplication::applicationPid())
      throwHeld(name, *holder);
    port_.setPortName(name);
    port_.setBaudRate(57600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.clearError();
    if (!port_.open(QIODevice::ReadWrite)) throwOpenFailure(name);

    // A device without modem lines (a pseudo-terminal, some adapters) refuses
    // DTR and RTS; the radio does not need them to talk.
    port_.setDataTerminalReady(true);
    port_.setRequestToSend(true);
    port_.clear(QSerialPort::AllDirections);
    port_.clearError();
  }

  bool isOpen() const override { return port_.isOpen(); }

  bool write(const QByteArray& bytes) override { return port_.write(bytes) == bytes.size(); }

  QByteArray readAll() override { return port_.readAll(); }

  void close() override {
    if (port_.isOpen()) port_.close();
  }

 private:
  [[noreturn]] void throwOpenFailure(const QString& name) {
    const QSerialPort::SerialPortError error = port_.error();
    const QString detail = port_.errorString();
    port_.clearError();
    const OpenFailure cause = ClassifyOpenFailure(name, error);
    if (cause == OpenFailure::InUse) {
      if (const std::optional<LockHolder> holder = LiveLockHolder(name)) throwHeld(name, *holder);
    }
    throw LinkError(cause, DescribeOpenFailure(cause, name, error, detail));
  }

  // The lock file names who holds the port, also where the process table
  // would not tell (another user's program).
  [[noreturn]] static void throwHeld(const QString& name, const LockHolder& holder) {
    const QString why =
        QStringLiteral("%1持有它的锁文件 %2").arg(DescribeLockHolder(holder), SerialLockFilePath(name));
    throw LinkError(OpenFailure::InUse, DescribeOpenFailure(OpenFailure::InUse, name, why), holder);
  }

  void handleError(QSerialPort::SerialPortError error) {
    if (!port_.isOpen()) return;
    const bool gone = error == QSerialPort::ResourceError ||
                      ((error == QSerialPort::ReadError || error == QSerialPort::WriteError) &&
                       DeviceGone(port_));
    if (gone) emit this->gone();
  }

  QSerialPort port_;
};

}  // namespace

SerialDevice* CreateSerialDevice(QObject* parent) { return new QtSerialDevice(parent); }

}  // namespace pw

#endif  // !Q_OS_WIN
