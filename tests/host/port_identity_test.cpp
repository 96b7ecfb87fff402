// Ports by identity over a fake system: what udev and sysfs tell about each
// adapter, and the names a user may give a port.
#include "host/ports/port_identity.h"

#include <gtest/gtest.h>

#include "support/fake_system.h"

namespace pw::host {
namespace {

using test::Ch340;
using test::FakeSystem;

// Sets up three USB adapters and one plain serial port in a fake system, then goes both ways
// between ports and names. IdentifyPort collects what the system tells about a path, and
// DescribeIdentity turns that into text. PortForName takes a name the user gave, together with the
// identities already known, and returns either a device path or an error with a message.
class PortIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(system.dir.isValid());
    system.UsbAdapter(Ch340("ttyUSB0", "A1", "1-1.2", "188:0"));
    system.UsbAdapter(Ch340("ttyUSB1", "B2", "1-1.3", "188:1"));
    // Identical cheap cables often carry no serial number at all.
    system.UsbAdapter(Ch340("ttyUSB2", "", "1-1.4", "188:2"));
    system.Tty("ttyS0");
  }
  // The paths are fixed, so an adapter that a test adds later has to be appended by that test.
  // Each call identifies the ports anew.
  QList<PortIdentity> Known() {
    QList<PortIdentity> known;
    for (const char* tty : {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2"})
      known << IdentifyPort(QLatin1String(tty), system.paths);
    return known;
  }
  FakeSystem system;
};

TEST_F(PortIdentityTest, UsbAdapterShowsItsIdsStringsAndStableNames) {
  const PortIdentity id = IdentifyPort("/dev/ttyUSB1", system.paths);
  EXPECT_EQ(id.path, "/dev/ttyUSB1");
  // Both IDs are optional and are dereferenced below, so the test must stop here if one is
  // missing.
  ASSERT_TRUE(id.vendorId && id.productId);
  EXPECT_EQ(*id.vendorId, 0x1a86);
  EXPECT_EQ(*id.productId, 0x7523);
  EXPECT_EQ(id.manufacturer, "QinHeng");
  EXPECT_EQ(id.product, "USB Serial");
  EXPECT_EQ(id.serialNumber, "B2");
  // The socket 1-1.3 from SetUp appears as 0:1.3 in this name, while the by-id name carries the
  // serial number B2.
  EXPECT_EQ(id.byPath, QStringList{"/dev/serial/by-path/pci-0000:00:14.0-usb-0:1.3:1.0-port0"});
  EXPECT_EQ(id.byId, QStringList{"/dev/serial/by-id/usb-QinHeng_USB_Serial_B2-if00-port0"});
  EXPECT_EQ(DescribeIdentity(id),
            "USB：1a86:7523\n厂商：QinHeng\n产品：USB Serial\n序列号：B2\n"
            "按插口：/dev/serial/by-path/pci-0000:00:14.0-usb-0:1.3:1.0-port0\n"
            "按设备：/dev/serial/by-id/usb-QinHeng_USB_Serial_B2-if00-port0");
}

TEST_F(PortIdentityTest, PortsTheSystemKnowsNothingAboutKeepTheirPathAlone) {
  // The first port exists in the fake system without USB data; the other two were never added to
  // it. None of them is an error: the path comes back with nothing else known.
  for (const char* path : {"/dev/ttyS0", "/dev/pts/7", "/dev/ttyUSB9"}) {
    const PortIdentity id = IdentifyPort(QLatin1String(path), system.paths);
    EXPECT_EQ(id.path, path);
    EXPECT_FALSE(id.vendorId);
    EXPECT_TRUE(id.byPath.isEmpty() && id.byId.isEmpty());
    EXPECT_TRUE(DescribeIdentity(id).isEmpty()) << path;
  }
}

TEST_F(PortIdentityTest, AStableNameGivenAsThePathIsIdentifiedAsItsDevice) {
  // Socket 1.2 belongs to ttyUSB0, whose serial number is A1.
  const PortIdentity id =
      IdentifyPort("/dev/serial/by-path/pci-0000:00:14.0-usb-0:1.2:1.0-port0", system.paths);
  EXPECT_EQ(id.serialNumber, "A1");
}

TEST_F(PortIdentityTest, NamesForAPortLeadToItsDevice) {
  const struct {
    const char* name;
    const char* device;  // nullptr: refused
    const char* says;    // part of the refusal
  } cases[] = {
      {"/dev/ttyUSB1", "/dev/ttyUSB1", nullptr},
      {"COM3", "COM3", nullptr},
      {"/dev/serial/by-id/usb-QinHeng_USB_Serial_A1-if00-port0", "/dev/ttyUSB0", nullptr},
      {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:1.4:1.0-port0", "/dev/ttyUSB2", nullptr},
      {"serial:B2", "/dev/ttyUSB1", nullptr},
      {"serial:ZZ", nullptr, "没有序列号为“ZZ”的串口"},
      {"serial:", nullptr, "没有序列号"},
      {"/dev/serial/by-id/unplugged", nullptr, "不存在"},
  };
  // COM3 is not among the known ports and is still accepted, as a plain name is passed through. A
  // bare "serial:" must be refused: ttyUSB2 has no serial number and must not count as its match.
  const QList<PortIdentity> known = Known();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto port = PortForName(QLatin1String(c.name), known, system.paths);
    if (c.device) {
      // The message is built only when the assertion fails. The variant then holds the error, so
      // std::get is valid there.
      ASSERT_TRUE(std::holds_alternative<QString>(port)) << std::get<PortNameError>(port).message.toStdString();
      EXPECT_EQ(std::get<QString>(port), c.device);
    } else {
      ASSERT_TRUE(std::holds_alternative<PortNameError>(port));
      EXPECT_TRUE(std::get<PortNameError>(port).message.contains(QString::fromUtf8(c.says)))
          << std::get<PortNameError>(port).message.toStdString();
    }
  }
}

TEST_F(PortIdentityTest, ASerialNumberOnTwoAdaptersIsRefusedRatherThanGuessed) {
  // The same serial number as ttyUSB0, but in another socket: 1-1.5 instead of 1-1.2. That is why
  // the refusal can point to by-path names, which still tell the two apart.
  system.UsbAdapter(Ch340("ttyUSB3", "A1", "1-1.5", "188:3"));
  QList<PortIdentity> known = Known();
  known << IdentifyPort("/dev/ttyUSB3", system.paths);
  const auto port = PortForName("serial:A1", known, system.paths);
  ASSERT_TRUE(std::holds_alternative<PortNameError>(port));
  EXPECT_TRUE(std::get<PortNameError>(port).message.contains("/dev/ttyUSB0、/dev/ttyUSB3"));
  EXPECT_TRUE(std::get<PortNameError>(port).message.contains("by-path"));
}

}  // namespace
}  // namespace pw::host
