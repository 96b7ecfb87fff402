// doctor on Windows: each COM port is opened once to see that it opens, and
// Device Manager's list shows a cable whose driver is missing.
#include <QtGlobal>
#ifdef Q_OS_WIN

#include "cli_fixture.h"

namespace pw::cli::test {
namespace {

class WindowsDoctor : public CliTest {
 protected:
  void SetUp() override { io.ports = {"COM3", "COM4"}; }
};

TEST_F(WindowsDoctor, APortAnotherProgramHoldsAndACableWithoutItsDriverAreProblems) {
  radios.openErrors["COM4"] = "设备正被其他程序使用";
  io.devices = {{{"USB\\VID_1A86&PID_7523&REV_0264"}, "USB2.0-Serial", 28},
                {{"USB\\VID_067B&PID_2303"}, "Prolific USB-to-Serial Comm Port (COM3)", 0}};
  EXPECT_EQ(Exec({"doctor"}), kExitSetupProblems);
  const QString out = io.stdoutText;
  EXPECT_TRUE(out.contains("串口 COM3\n  [正常] 可以打开\n")) << out.toStdString();
  EXPECT_TRUE(out.contains("串口 COM4\n  [问题] 正被其他程序占用，写码软件无法打开：设备正被其他程序使用\n"
                           "         解决：关闭正在使用 COM4 的程序"))
      << out.toStdString();
  EXPECT_TRUE(out.contains("USB 串口适配器的驱动\n  [问题] USB2.0-Serial（CH340/CH341 芯片）：没有安装驱动程序（问题代码 28），"
                           "它没有串口\n         解决：安装沁恒（WCH）的 CH341SER 驱动"))
      << out.toStdString();
  EXPECT_TRUE(out.contains("发现 2 个问题。")) << out.toStdString();
  // Opened and closed, nothing sent: a radio on the cable is not spoken to.
  EXPECT_TRUE(radios.writes("COM3").isEmpty());
  // What only Linux has is not looked for.
  EXPECT_FALSE(out.contains("ModemManager"));
  EXPECT_FALSE(out.contains("brltty"));
}

TEST_F(WindowsDoctor, PortsThatOpenAndWorkingDriversAreNoProblem) {
  io.devices = {{{"USB\\VID_10C4&PID_EA60"}, "Silicon Labs CP210x USB to UART Bridge (COM3)", 0}};
  EXPECT_EQ(Exec({"doctor"}), kExitOk) << io.stdoutText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains("  [正常] 没有驱动有问题的写码线适配器\n")) << io.stdoutText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains("没有发现问题。"));
}

}  // namespace
}  // namespace pw::cli::test

#endif  // Q_OS_WIN
