#pragma once
// Where the port list comes from and who says when it may have changed. One
// implementation per platform (the registry and WM_DEVICECHANGE on Windows, the
// serial port enumeration and a watch on /dev elsewhere); tests bring their own.

#include <QObject>
#include <QStringList>
#include <memory>

#include "host/ports/port_identity.h"

namespace pw::host {

// Event codes of a device change, as Windows numbers them (DBT_*).
inline constexpr quint32 kDeviceArrival = 0x8000;
inline constexpr quint32 kDeviceRemoveComplete = 0x8004;

class PortSource : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~PortSource() override = default;

  // Replaces the content of target with the ports the system knows now,
  // sorted; on a failure target stays as it was.
  virtual void ListSerialPorts(QStringList& target) = 0;

  // What the system knows about the port (adapter, serial number, stable
  // names), in words; empty when it knows nothing.
  virtual QString describe(const QString& port) { return DescribeIdentity(IdentifyPort(port, SystemPaths{})); }

  // Windows sends device changes to every top-level window; notices are taken
  // from this one only (its native handle), so that each change is reported once.
  virtual void watch(quintptr nativeWindow) { Q_UNUSED(nativeWindow); }

 signals:
  void deviceChange(quint32 eventCode);
};

struct PortOptions {
  QStringList first;  // listed first, in this order (the demo radio)
  QStringList extra;  // added to the system's ports (pseudo-terminals are never enumerated)
  // Where device nodes come and go, for systems without the device-change
  // message; Windows does not use it.
  QString deviceDir = QStringLiteral("/dev");
};

std::unique_ptr<PortSource> CreateSystemPortSource(const PortOptions& options);

}  // namespace pw::host
