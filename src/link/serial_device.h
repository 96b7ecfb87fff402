#pragma once
// The serial device under Comm, one implementation per platform: QSerialPort
// where Qt has it (serial_device_qt.cpp), the Win32 serial API on Windows
// (serial_device_win.cpp), where QtSerialPort is not available to us. Comm
// keeps what is the same everywhere: the chunking, the hang-up, the checks
// before an open.

#include <QByteArray>
#include <QObject>
#include <QString>

namespace pw {

class SerialDevice : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~SerialDevice() override = default;

  // Opens `name` for this program alone at the radio's settings (57600 baud,
  // 8N1, no flow control, DTR and RTS raised) and discards whatever the driver
  // still held. Throws LinkError with the cause; the device then stays closed.
  virtual void open(const QString& name) = 0;
  virtual bool isOpen() const = 0;
  // Queues all of the bytes and returns at once; false when nothing was queued.
  virtual bool write(const QByteArray& bytes) = 0;
  // Everything received and not yet taken.
  virtual QByteArray readAll() = 0;
  // Discards unsent and untaken bytes. Closing a closed device does nothing.
  virtual void close() = 0;

 signals:
  void readyRead();
  // The device went away (cable pulled, the other end hung up). The device is
  // still open: readAll() gives what arrived before it.
  void gone();
};

// This platform's device, owned by `parent`.
SerialDevice* CreateSerialDevice(QObject* parent);

}  // namespace pw
