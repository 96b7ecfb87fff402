// Port list and device notices on Windows: the serial ports the system lists
// under HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, and WM_DEVICECHANGE, which Windows
// sends to every top-level window without any registration.
#include <QtGlobal>
#ifdef Q_OS_WIN

#include <windows.h>
#include <dbt.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include "host/ports/port_order.h"
#include "host/ports/port_source.h"

namespace pw::host {

static_assert(kDeviceArrival == DBT_DEVICEARRIVAL);
static_assert(kDeviceRemoveComplete == DBT_DEVICEREMOVECOMPLETE);

namespace {

// A value's data is the device name; its terminating zero is not part of it.
QString DataText(const BYTE* data, DWORD size) {
  const char* text = reinterpret_cast<const char*>(data);
  DWORD length = 0;
  while (length < size && text[length] != '\0') ++length;
  return QString::fromLocal8Bit(text, qsizetype(length));
}

class WindowsPortSource : public PortSource, public QAbstractNativeEventFilter {
 public:
  explicit WindowsPortSource(const PortOptions& options) : options_(options) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~WindowsPortSource() override {
    if (QCoreApplication::instance())
      QCoreApplication::instance()->removeNativeEventFilter(this);
  }

  void ListSerialPorts(QStringList& target) override {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
      return;
    QStringList found;
    for (DWORD index = 0;; ++index) {
      // Both sizes are in and out parameters: they are set afresh for every value.
      char name[256];
      DWORD nameSize = sizeof name;
      BYTE data[256];
      DWORD dataSize = sizeof data;
      DWORD type = 0;
      const LONG status =
          RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data, &dataSize);
      if (status == ERROR_SUCCESS) {
        found.append(DataText(data, dataSize));
        continue;
      }
      if (status == ERROR_NO_MORE_ITEMS)
        target = ArrangePorts(options_.first, found, options_.extra);
      // Any other error (a name or data too long for its buffer) leaves the list alone.
      break;
    }
    RegCloseKey(key);
  }

  void watch(quintptr nativeWindow) override {
    window_ = reinterpret_cast<HWND>(nativeWindow);
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override {
    if (eventType != "windows_generic_MSG" || !window_) return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_DEVICECHANGE || msg->hwnd != window_) return false;
    emit deviceChange(quint32(msg->wParam));
    // Handled here: no default processing, no result of our own.
    if (result) *result = 0;
    return true;
  }

 private:
  PortOptions options_;
  HWND window_ = nullptr;
};

}  // namespace

std::unique_ptr<PortSource> CreateSystemPortSource(const PortOptions& options) {
  return std::make_unique<WindowsPortSource>(options);
}

}  // namespace pw::host

#endif  // Q_OS_WIN
