// Port list and device notices where there is no Windows registry: the serial
// ports Qt enumerates, and a watch on /dev, where device nodes appear and
// disappear as devices come and go. Works without a udev daemon.
#include <QtGlobal>
#ifndef Q_OS_WIN

#include <QDir>
#include <QFileSystemWatcher>
#include <QSerialPortInfo>
#include <QSet>

#include "host/ports/port_order.h"
#include "host/ports/port_source.h"

namespace pw::host {
namespace {

QSet<QString> DeviceNodes(const QString& dir) {
  const QStringList names =
      QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
  return QSet<QString>(names.begin(), names.end());
}

QStringList SystemPorts() {
  QStringList ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) ports.append(info.systemLocation());
  return ports;
}

class PosixPortSource : public PortSource {
 public:
  explicit PosixPortSource(const PortOptions& options) : options_(options) {
    nodes_ = DeviceNodes(options_.deviceDir);
    watcher_.addPath(options_.deviceDir);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
            [this] { NodesChanged(); });
  }

  void ListSerialPorts(QStringList& target) override {
    target = ArrangePorts(options_.first, SystemPorts(), options_.extra);
  }

 private:
  void NodesChanged() {
    const QSet<QString> now = DeviceNodes(options_.deviceDir);
    const bool arrived = !(now - nodes_).isEmpty();
    const bool removed = !(nodes_ - now).isEmpty();
    nodes_ = now;
    if (arrived) emit deviceChange(kDeviceArrival);
    if (removed) emit deviceChange(kDeviceRemoveComplete);
  }

  PortOptions options_;
  QFileSystemWatcher watcher_;
  QSet<QString> nodes_;
};

}  // namespace

std::unique_ptr<PortSource> CreateSystemPortSource(const PortOptions& options) {
  return std::make_unique<PosixPortSource>(options);
}

}  // namespace pw::host

#endif  // !Q_OS_WIN
