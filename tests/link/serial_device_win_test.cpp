// The Win32 serial device: what a failed open is told as, and the names it opens.
// (The bytes themselves go through COM5 under Wine in scripts/test-windows.sh.)
#include <QtGlobal>
#ifdef Q_OS_WIN

#include <windows.h>

#include <gtest/gtest.h>

#include "link/serial_device_win.h"
#include "link/serial_link.h"

namespace pw {
namespace {

TEST(WinSerialDevice, OpenErrorsAreToldApartAsOnLinux) {
  const struct {
    DWORD error;
    OpenFailure cause;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, OpenFailure::Missing},
      {ERROR_PATH_NOT_FOUND, OpenFailure::Missing},
      // Windows refuses a second opener of a COM port with "access denied".
      {ERROR_ACCESS_DENIED, OpenFailure::InUse},
      {ERROR_SHARING_VIOLATION, OpenFailure::InUse},
      {ERROR_PRIVILEGE_NOT_HELD, OpenFailure::PermissionDenied},
      {ERROR_INVALID_FUNCTION, OpenFailure::NotSerialPort},
      {ERROR_NOT_ENOUGH_MEMORY, OpenFailure::Other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyWin32OpenError(c.error), c.cause) << c.error;
    const QString text = DescribeWin32Error(c.error);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.front().isLetter() && text.front().unicode() < 0x80) << text.toStdString();
  }
}

TEST(WinSerialDevice, OpensComPortsInTheDeviceNamespace) {
  EXPECT_EQ(Win32DevicePath(QStringLiteral("COM5")), QStringLiteral("\\\\.\\COM5"));
  EXPECT_EQ(Win32DevicePath(QStringLiteral("COM12")), QStringLiteral("\\\\.\\COM12"));
  EXPECT_EQ(Win32DevicePath(QStringLiteral("\\\\.\\COM12")), QStringLiteral("\\\\.\\COM12"));
}

TEST(WinSerialDevice, AMissingPortIsMissingAndStaysClosed) {
  SerialLink link;
  link.setDeviceName(QStringLiteral("COM199"));
  try {
    link.open();
    FAIL() << "COM199 opened";
  } catch (const LinkError& e) {
    EXPECT_EQ(e.cause(), OpenFailure::Missing) << e.reason().toStdString();
    EXPECT_TRUE(e.reason().contains(QStringLiteral("COM199"))) << e.reason().toStdString();
  }
  EXPECT_FALSE(link.isOpen());
}

}  // namespace
}  // namespace pw

#endif  // Q_OS_WIN
