// Who holds a port, from a fake /proc and lock folder.
#include "host/ports/port_holders.h"

#include <gtest/gtest.h>

#include "support/fake_system.h"

namespace pw::host {
namespace {

using test::FakeSystem;

TEST(PortHolders, OpenDescriptorsAndLiveLockFilesNameTheProgram) {
  FakeSystem system;
  system.UsbAdapter(test::Ch340("ttyUSB0", "A1", "1-1.2", "188:0"));
  system.Tty("ttyUSB1");
  system.Process(1234, "minicom", {"/dev/ttyUSB0", "/dev/null"});
  system.Process(77, "bash", {"/dev/pts/0"});
  // A lock of a program whose descriptors we may not see (another user's).
  system.Process(4321, "");
  system.File("run/lock/LCK..ttyUSB0", "      4321\nscreen\nhost\n");
  // A lock left behind by a program that has ended holds nothing.
  system.File("var/lock/LCK..ttyUSB1", "999\n");

  EXPECT_EQ(FindPortHolders("/dev/ttyUSB0", system.paths),
            (QList<PortHolder>{{1234, "minicom"}, {4321, "screen"}}));
  EXPECT_EQ(FindPortHolders("/dev/serial/by-id/usb-QinHeng_USB_Serial_A1-if00-port0", system.paths).size(), 2)
      << "a stable name finds the holders of its device";
  EXPECT_TRUE(FindPortHolders("/dev/ttyUSB1", system.paths).isEmpty());
  EXPECT_TRUE(FindPortHolders("/dev/ttyS0", system.paths).isEmpty());

  EXPECT_EQ(DescribeHolders({{1234, "minicom"}, {5, ""}}), "minicom（进程号 1234）、进程号 5 的程序");
}

// Qt names a lock after the path it was given: LCK..pts_3 for /dev/pts/3, the
// stable name's own for a stable name. The program line names a holder the
// process table does not (another user's process).
TEST(PortHolders, LocksAsQtNamesThemAreFound) {
  FakeSystem system;
  system.UsbAdapter(test::Ch340("ttyUSB0", "A1", "1-1.2", "188:0"));
  system.Tty("pts/3");
  system.Process(4321, "");
  system.Process(555, "");
  system.File("run/lock/LCK..pts_3", "4321\nputty\nhost\nmachine\nboot\n");
  system.File("tmp/LCK..serial_by-id_usb-QinHeng_USB_Serial_A1-if00-port0", "555\ncutecom\nhost\n");

  EXPECT_EQ(FindPortHolders("/dev/pts/3", system.paths), (QList<PortHolder>{{4321, "putty"}}));
  EXPECT_EQ(FindPortHolders("/dev/serial/by-id/usb-QinHeng_USB_Serial_A1-if00-port0", system.paths),
            (QList<PortHolder>{{555, "cutecom"}}));
}

}  // namespace
}  // namespace pw::host
