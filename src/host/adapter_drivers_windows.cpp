// The device list as Device Manager has it: every present device of every
// class, with its hardware IDs and its problem code. A cable whose driver is
// missing is in no class of ports, so all classes are looked through.
#include <QtGlobal>
#ifdef Q_OS_WIN

#include <windows.h>
#include <cfgmgr32.h>
#include <setupapi.h>

#include <vector>

#include "host/adapter_drivers.h"

namespace pw::host {
namespace {

// A property as text; a multi-string (the hardware IDs) as its entries.
QStringList Strings(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
  DWORD type = 0;
  DWORD size = 0;
  SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 2, 0);
  if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type, reinterpret_cast<BYTE*>(buffer.data()),
                                         size, nullptr))
    return {};
  QStringList entries;
  for (const wchar_t* p = buffer.data(); *p; p += wcslen(p) + 1) {
    entries << QString::fromWCharArray(p);
    if (type != REG_MULTI_SZ) break;
  }
  return entries;
}

}  // namespace

QList<PnpDevice> ReadPnpDevices() {
  QList<PnpDevice> devices;
  HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return devices;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD index = 0; SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    PnpDevice d;
    d.hardwareIds = Strings(set, device, SPDRP_HARDWAREID);
    d.name = Strings(set, device, SPDRP_FRIENDLYNAME).value(0);
    if (d.name.isEmpty()) d.name = Strings(set, device, SPDRP_DEVICEDESC).value(0);
    ULONG status = 0;
    ULONG problem = 0;
    if (CM_Get_DevNode_Status(&status, &problem, device.DevInst, 0) == CR_SUCCESS && (status & DN_HAS_PROBLEM))
      d.problem = unsigned(problem);
    devices << d;
  }
  SetupDiDestroyDeviceInfoList(set);
  return devices;
}

}  // namespace pw::host

#endif  // Q_OS_WIN
