#pragma once
// A fake system in a temporary folder, laid out as Linux lays out its answers:
// device nodes and udev's stable names under dev/, USB devices under sys/,
// processes under proc/, lock files, udev's records and dpkg's status.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "host/system_paths.h"

namespace pw::test {

struct FakeUsbAdapter {
  QString tty;  // ttyUSB0
  QString vendorId, productId, manufacturer, product, serial;
  QString usbPort;          // 1-1.2: where on the hub it is plugged
  QString deviceNumber;     // 188:0
  bool modemManagerIgnores = false;
};

class FakeSystem {
 public:
  FakeSystem() : paths(host::SystemPaths::Under(dir.path())) {}

  void File(const QString& relative, const QByteArray& content) {
    const QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(content);
  }
  void Link(const QString& relative, const QString& target) {
    const QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile::link(target, path);
  }

  // A tty that is no USB device (a built-in serial port).
  void Tty(const QString& tty) { File(QStringLiteral("dev/") + tty, {}); }

  void UsbAdapter(const FakeUsbAdapter& a) {
    Tty(a.tty);
    const QString usb = QStringLiteral("sys/devices/pci0000:00/0000:00:14.0/usb1/") + a.usbPort;
    auto attribute = [&](const char* name, const QString& value) {
      if (!value.isEmpty()) File(usb + QLatin1Char('/') + QLatin1String(name), value.toUtf8() + '\n');
    };
    attribute("idVendor", a.vendorId);
    attribute("idProduct", a.productId);
    attribute("manufacturer", a.manufacturer);
    attribute("product", a.product);
    attribute("serial", a.serial);
    const QString port = usb + QLatin1Char('/') + a.usbPort + QStringLiteral(":1.0/") + a.tty;
    QDir().mkpath(dir.filePath(port));
    Link(QStringLiteral("sys/class/tty/%1/device").arg(a.tty), dir.filePath(port));
    File(QStringLiteral("sys/class/tty/%1/dev").arg(a.tty), a.deviceNumber.toUtf8() + '\n');
    Link(QStringLiteral("dev/serial/by-path/pci-0000:00:14.0-usb-0:%1:1.0-port0").arg(a.usbPort.mid(2)),
         QStringLiteral("../../") + a.tty);
    if (!a.serial.isEmpty())
      Link(QStringLiteral("dev/serial/by-id/usb-%1_%2_%3-if00-port0").arg(a.manufacturer, a.product, a.serial)
               .replace(QLatin1Char(' '), QLatin1Char('_')),
           QStringLiteral("../../") + a.tty);
    File(QStringLiteral("run/udev/data/c") + a.deviceNumber,
         a.modemManagerIgnores ? "E:ID_MM_DEVICE_IGNORE=1\nG:uaccess\n" : "G:systemd\n");
  }

  // A process of this name holding these devices (as /dev/... paths) open.
  void Process(qint64 pid, const QString& name, const QStringList& devices = {}) {
    const QString base = QStringLiteral("proc/%1/").arg(pid);
    File(base + QStringLiteral("comm"), name.toUtf8() + '\n');
    QDir().mkpath(dir.filePath(base + QStringLiteral("fd")));
    int fd = 3;
    for (const QString& device : devices) Link(base + QStringLiteral("fd/%1").arg(fd++), device);
  }

  QTemporaryDir dir;
  host::SystemPaths paths;
};

// The adapter of most programming cables: a CH340 with a serial number.
inline FakeUsbAdapter Ch340(const QString& tty, const QString& serial, const QString& usbPort,
                            const QString& deviceNumber) {
  return {tty, QStringLiteral("1a86"), QStringLiteral("7523"), QStringLiteral("QinHeng"),
          QStringLiteral("USB Serial"), serial, usbPort, deviceNumber, false};
}

}  // namespace pw::test
