// Port list and device notices where there is no Windows registry: the serial
// ports Qt enumerates, and a watch on /dev, where device nodes appear and
// disappear as devices come and go. Works without a udev daemon.
#include <QtGlobal>
#ifndef Q_OS_WIN

#include <QDir>
#include <QFileSystemWatcher>
#include <QSerialPortInfo>
#include <QSet>
#include <future>

#include "host/ports/port_order.h"
#include "host/ports/port_source.h"

namespace pw::host {
namespace {

QSet<QString> DeviceNodes(const QString& dir) {
  const QStringList names =
      QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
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
    // The first listing runs beside the building of the windows, which ask
    // for it once they are made: enumerating reads the system's device
    // tables and would otherwise delay the first paint.
    first_ = std::async(std::launch::async, SystemPorts);
    nodes_ = DeviceNodes(options_.deviceDir);
    watcher_.addPath(options_.deviceDir);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
            [this] { NodesChanged(); });
  }

  ~PosixPortSource() override {
    if (first_.valid()) first_.wait();
  }

  void ListSerialPorts(QStringList& target) override {
    const QStringList system = first_.valid() ? first_.get() : SystemPorts();
    target = ArrangePorts(options_.first, system, options_.extra);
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
  std::future<QStringList> first_;
  QFileSystemWatcher watcher_;
  QSet<QString> nodes_;
};

}  // namespace

std::unique_ptr<PortSource> CreateSystemPortSource(const PortOptions& options) {
  return std::make_unique<PosixPortSource>(options);
}

}  // namespace pw::host

#endif  // !Q_OS_WIN
