// Port identity on Windows: the device tree's entry for the port (the class
// of ports, matched by its "PortName"), as Device Manager shows it: the USB
// IDs from the hardware ID, the maker, the name, and the serial number that
// a USB device's instance ID ends with. There are no stable names.
#include <QtGlobal>
#ifdef Q_OS_WIN

#include <windows.h>
#include <devguid.h>
#include <setupapi.h>

#include <QRegularExpression>
#include <iterator>

#include "host/ports/port_identity.h"

namespace pw::host {
namespace {

QString Property(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
  wchar_t buffer[512];
  DWORD type = 0;
  if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type, reinterpret_cast<BYTE*>(buffer),
                                         sizeof buffer - sizeof(wchar_t), nullptr))
    return QString();
  buffer[std::size(buffer) - 1] = 0;
  return QString::fromWCharArray(buffer);  // a multi-string ends at its first entry
}

QString PortName(HDEVINFO set, SP_DEVINFO_DATA& device) {
  HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  if (key == INVALID_HANDLE_VALUE) return QString();
  wchar_t buffer[64];
  DWORD size = sizeof buffer - sizeof(wchar_t);
  DWORD type = 0;
  QString name;
  if (RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
          ERROR_SUCCESS &&
      type == REG_SZ) {
    buffer[size / sizeof(wchar_t)] = 0;
    name = QString::fromWCharArray(buffer);
  }
  RegCloseKey(key);
  return name;
}

std::optional<quint16> HexAfter(const QString& text, const QString& tag) {
  const QRegularExpressionMatch m =
      QRegularExpression(tag + QStringLiteral("_([0-9A-Fa-f]{4})")).match(text);
  if (!m.hasMatch()) return std::nullopt;
  return quint16(m.captured(1).toUInt(nullptr, 16));
}

QString InstanceId(HDEVINFO set, SP_DEVINFO_DATA& device) {
  wchar_t buffer[512];
  if (!SetupDiGetDeviceInstanceIdW(set, &device, buffer, DWORD(std::size(buffer)), nullptr)) return QString();
  return QString::fromWCharArray(buffer);
}

// USB\VID_1A86&PID_7523\5&2D0D2B1&0&1: the last part is the device's serial
// number only when it has one; Windows makes up one with '&' otherwise.
QString SerialNumber(const QString& instanceId) {
  if (!instanceId.startsWith(QStringLiteral("USB\\"), Qt::CaseInsensitive) &&
      !instanceId.startsWith(QStringLiteral("FTDIBUS\\"), Qt::CaseInsensitive))
    return QString();
  const QString last = instanceId.section(QLatin1Char('\\'), -1);
  return last.contains(QLatin1Char('&')) ? QString() : last;
}

}  // namespace

PortIdentity IdentifyPort(const QString& path, const SystemPaths& paths) {
  Q_UNUSED(paths);
  PortIdentity identity;
  identity.path = path;
  QString wanted = path;
  wanted.remove(QStringLiteral("\\\\.\\"));
  HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return identity;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD index = 0; SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    if (PortName(set, device).compare(wanted, Qt::CaseInsensitive) != 0) continue;
    const QString hardwareId = Property(set, device, SPDRP_HARDWAREID);
    identity.vendorId = HexAfter(hardwareId, QStringLiteral("VID"));
    identity.productId = HexAfter(hardwareId, QStringLiteral("PID"));
    identity.manufacturer = Property(set, device, SPDRP_MFG);
    identity.product = Property(set, device, SPDRP_FRIENDLYNAME);
    if (identity.product.isEmpty()) identity.product = Property(set, device, SPDRP_DEVICEDESC);
    identity.serialNumber = SerialNumber(InstanceId(set, device));
    break;
  }
  SetupDiDestroyDeviceInfoList(set);
  return identity;
}

}  // namespace pw::host

#endif  // Q_OS_WIN
