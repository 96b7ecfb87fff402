// Programming cables whose driver does not work, as Device Manager lists them.
#include "host/adapter_drivers.h"

#include <gtest/gtest.h>

namespace pw::host {
namespace {

TEST(AdapterDrivers, CablesAreKnownByTheirUsbIdsWhateverTheBusWritesThem) {
  const struct {
    const char* id;
    const char* chip;  // nullptr: not a programming cable
  } cases[] = {
      {"USB\\VID_1A86&PID_7523&REV_0264", "CH340/CH341"},
      {"usb\\vid_1a86&pid_5523", "CH340/CH341"},
      {"USB\\VID_067B&PID_2303&REV_0300", "PL2303"},
      {"USB\\VID_10C4&PID_EA60", "CP210x"},
      {"FTDIBUS\\COMPORT&VID_0403&PID_6001", "FT232R/FT230X"},
      {"FTDIBUS\\VID_0403+PID_6015+DK0AB1C2A\\0000", "FT232R/FT230X"},
      {"USB\\VID_046D&PID_C52B", nullptr},  // a mouse's receiver
      {"USB\\VID_1A86&PID_752", nullptr},   // cut short
      {"ACPI\\PNP0501", nullptr},           // the board's own COM1
  };
  for (const auto& c : cases) {
    const std::optional<QString> chip = UsbSerialChip({QString::fromUtf8(c.id)});
    if (c.chip)
      EXPECT_EQ(chip, QString::fromUtf8(c.chip)) << c.id;
    else
      EXPECT_FALSE(chip) << c.id;
  }
  // A device lists its most specific ID first; any of them may be the one.
  EXPECT_EQ(UsbSerialChip({"USB\\VID_1A86&PID_7523&REV_0264", "USB\\VID_1A86&PID_7523"}), "CH340/CH341");
}

TEST(AdapterDrivers, OnlyCablesWithAProblemAreReportedEachWithWhatToDo) {
  const QList<PnpDevice> devices = {
      {{"USB\\VID_1A86&PID_7523&REV_0264"}, "USB2.0-Serial", 28},
      {{"USB\\VID_067B&PID_2303&REV_0300"}, "Prolific USB-to-Serial Comm Port (COM4)", 0},  // works
      {{"USB\\VID_046D&PID_C52B"}, "USB Receiver", 43},  // not a cable
      {{"USB\\VID_10C4&PID_EA60"}, "", 22},
      {{"USB\\VID_067B&PID_2303&REV_0400"}, "Prolific USB-to-Serial Comm Port", 10},
      {{"FTDIBUS\\COMPORT&VID_0403&PID_6001"}, "USB Serial Port", 99},
  };
  const QList<AdapterProblem> found = AdaptersWithProblems(devices);
  ASSERT_EQ(found.size(), 4);

  EXPECT_EQ(found[0].chip, "CH340/CH341");
  EXPECT_EQ(found[0].device, "USB2.0-Serial");
  EXPECT_EQ(found[0].why, "没有安装驱动程序（问题代码 28）");
  EXPECT_EQ(found[0].fix, "安装沁恒（WCH）的 CH341SER 驱动，然后拔下写码线再插上");

  // Nameless: its hardware ID stands for it.
  EXPECT_EQ(found[1].device, "USB\\VID_10C4&PID_EA60");
  EXPECT_EQ(found[1].why, "设备已被禁用（问题代码 22）");
  EXPECT_TRUE(found[1].fix.contains("启用设备")) << found[1].fix.toStdString();

  // Cannot start: replugging comes first, the driver after.
  EXPECT_EQ(found[2].chip, "PL2303");
  EXPECT_TRUE(found[2].fix.startsWith("拔下写码线再插上")) << found[2].fix.toStdString();
  EXPECT_TRUE(found[2].fix.contains("Prolific")) << found[2].fix.toStdString();

  // A code without words of its own is still reported, by its number.
  EXPECT_EQ(found[3].why, "设备有问题（问题代码 99）");
}

}  // namespace
}  // namespace pw::host
