#pragma once
// USB serial adapters whose driver does not work: on Windows a programming
// cable with no driver (or a broken one) has no COM port at all, and the only
// trace of it is a device with a problem code in the device list. Reading
// the list is the system's part; judging it is pure.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pw::host {

// A device the system lists, as Device Manager shows it.
struct PnpDevice {
  QStringList hardwareIds;  // "USB\VID_1A86&PID_7523&REV_0254", ...
  QString name;             // its friendly name or description
  unsigned problem = 0;     // Device Manager's problem code; 0 when it works
};

// The devices present now; empty where the system has no such list (Linux).
QList<PnpDevice> ReadPnpDevices();

// The chip of a programming cable ("CH340/CH341", "PL2303", "CP210x",
// "FT232R/FT230X") by its USB IDs; nullopt for any other device.
std::optional<QString> UsbSerialChip(const QStringList& hardwareIds);

struct AdapterProblem {
  QString chip;
  QString device;  // the device's name, else its first hardware ID
  unsigned problem = 0;
  QString why;     // the problem code in words
  QString fix;
};

// The programming cables among `devices` that have a problem, in their order.
QList<AdapterProblem> AdaptersWithProblems(const QList<PnpDevice>& devices);

}  // namespace pw::host
