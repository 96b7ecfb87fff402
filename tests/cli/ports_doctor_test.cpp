// Ports by identity, the names a port may be given, the holder of a busy port,
// and the set-up check, over a fake system.
#include <functional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli_fixture.h"
#include "link/messages.h"
#include "support/fake_system.h"

namespace pw::cli::test {
namespace {

using pw::test::Ch340;
using pw::test::FakeSystem;

// Points the program's system paths, port list and settings file at a fake system, so that the
// checks do not depend on the machine running the tests.
class PortsAndDoctor : public CliTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(system.dir.isValid());
    // These arguments come back in the checks: A1 as the serial number, 1.2 in the by-path name,
    // and 188:0 in the name of the udev record c188:0.
    system.UsbAdapter(Ch340("ttyUSB0", "A1", "1-1.2", "188:0"));
    system.UsbAdapter(Ch340("ttyUSB1", "B2", "1-1.3", "188:1"));
    system.Tty("ttyS0");
    io.paths = system.paths;
    // Deliberately out of order: the tests expect ttyS0, ttyUSB0, ttyUSB1, so the sorting has to
    // be the program's.
    io.ports = {"/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyUSB0"};
    // Just a path at this point; the test of doctor's problems creates the file there.
    io.settings = system.dir.filePath("pocwriter.conf");
  }
  // Names each field of the main page, so a write with these arguments needs no read first.
  QStringList WriteMain(const QString& port) {
    return {"write", "main", "--port", port, "--ip", "192.168.1.1", "--account", "1001",
            "--password-file", File("pw", "secret7\n"), "--switch", "on"};
  }
  FakeSystem system;
};

TEST_F(PortsAndDoctor, JsonGivesEachPortsUsbIdentityAsFields) {
  ASSERT_EQ(Exec({"ports", "--json"}), kExitOk) << io.stderrText.toStdString();
  const QJsonArray ports = QJsonDocument::fromJson(io.stdoutText.toUtf8()).array();
  ASSERT_EQ(ports.size(), 3);
  // Index 1 because the output is sorted by path and the built-in port ttyS0 comes first.
  const QJsonObject usb0 = ports.at(1).toObject();
  EXPECT_EQ(usb0["path"].toString(), "/dev/ttyUSB0");
  EXPECT_EQ(usb0["vendorId"].toString(), "1a86");
  EXPECT_EQ(usb0["productId"].toString(), "7523");
  EXPECT_EQ(usb0["manufacturer"].toString(), "QinHeng");
  EXPECT_EQ(usb0["product"].toString(), "USB Serial");
  EXPECT_EQ(usb0["serialNumber"].toString(), "A1");
  EXPECT_EQ(usb0["byId"].toArray().first().toString(), "/dev/serial/by-id/usb-QinHeng_USB_Serial_A1-if00-port0");
  EXPECT_EQ(usb0["byPath"].toArray().first().toString(),
            "/dev/serial/by-path/pci-0000:00:14.0-usb-0:1.2:1.0-port0");
  const QJsonObject builtIn = ports.at(0).toObject();
  EXPECT_EQ(builtIn["path"].toString(), "/dev/ttyS0");
  // A key that is absent would give an undefined value, for which isNull() is false, so the key
  // has to be there with an explicit null.
  EXPECT_TRUE(builtIn["vendorId"].isNull());
  EXPECT_TRUE(builtIn["serialNumber"].isNull());
}

TEST_F(PortsAndDoctor, TextKeepsThePathFirstWithTheIdentityBeneath) {
  ASSERT_EQ(Exec({"ports"}), kExitOk);
  // The built-in port has no USB identity, so the next port's path follows it directly, with no
  // indented line between.
  EXPECT_TRUE(io.stdoutText.startsWith("/dev/ttyS0\n/dev/ttyUSB0\n    USB：1a86:7523\n")) << io.stdoutText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains("\n    序列号：B2\n"));
}

TEST_F(PortsAndDoctor, StableNamesAndSerialNumbersReachTheDeviceTheyNameItself) {
  // The radios are kept by the name the program opens. Frames logged under /dev/ttyUSB1 therefore
  // show that serial:B2 was resolved to the device before opening, not passed on as it stood.
  ASSERT_EQ(Exec(WriteMain("serial:B2")), kExitOk) << io.stderrText.toStdString();
  EXPECT_FALSE(radios.writes("/dev/ttyUSB1").isEmpty());
  ASSERT_EQ(Exec(WriteMain("/dev/serial/by-path/pci-0000:00:14.0-usb-0:1.2:1.0-port0")), kExitOk);
  EXPECT_FALSE(radios.writes("/dev/ttyUSB0").isEmpty());

  EXPECT_EQ(Exec(WriteMain("serial:NOPE")), kExitPortError);
  EXPECT_TRUE(io.stderrText.contains("没有序列号为“NOPE”的串口")) << io.stderrText.toStdString();
  EXPECT_TRUE(radios.writes("/dev/ttyUSB1").size() > 0);

  const QString plan = File("plan.csv", "account\n1001\n1002\n");
  // Ports are compared after their names are resolved: serial:A1 is the adapter at /dev/ttyUSB0,
  // so the two entries are one port and the command is refused as a usage error.
  EXPECT_EQ(Exec({"batch", plan, "--ports", "/dev/ttyUSB0,serial:A1", "--no-pause"}), kExitUsage);
  EXPECT_TRUE(io.stderrText.contains("是同一个串口 /dev/ttyUSB0")) << io.stderrText.toStdString();
}

TEST_F(PortsAndDoctor, ABusyPortNamesTheProgramHoldingIt) {
  // The failed open gives a reason but no holder, so the program's name has to come from the fake
  // system's list of processes with the port open.
  radios.openErrors["/dev/ttyUSB0"] = "串口 /dev/ttyUSB0 已被其他程序占用";
  system.Process(1234, "minicom", {"/dev/ttyUSB0"});
  EXPECT_EQ(Exec(WriteMain("/dev/ttyUSB0")), kExitPortError);
  EXPECT_EQ(io.stderrText, msg::kPortInUse + " 原因：串口 /dev/ttyUSB0 已被其他程序占用；占用它的程序：minicom（进程号 1234）\n");
}

TEST_F(PortsAndDoctor, TheHolderTheLockNamesIsNamedOnceAndOtherOpenersBesideIt) {
  const QString reason = "串口 /dev/ttyUSB0 已被其他程序占用：minicom（进程号 1234）持有它的锁文件 /run/lock/LCK..ttyUSB0";
  radios.openErrors["/dev/ttyUSB0"] = reason;
  // The same process is known twice, from the lock and from its open port. They match on process
  // number 1234, and the expected text names it once.
  radios.openHolders["/dev/ttyUSB0"] = {1234, "minicom", ""};
  system.Process(1234, "minicom", {"/dev/ttyUSB0"});
  EXPECT_EQ(Exec(WriteMain("/dev/ttyUSB0")), kExitPortError);
  EXPECT_EQ(io.stderrText, msg::kPortInUse + " 原因：" + reason + "\n");

  // This process has the port open but is not the lock's owner, so it is added after the reason
  // and does not replace it.
  system.Process(99, "screen", {"/dev/ttyUSB0"});
  EXPECT_EQ(Exec(WriteMain("/dev/ttyUSB0")), kExitPortError);
  EXPECT_EQ(io.stderrText, msg::kPortInUse + " 原因：" + reason + "；同时打开它的程序：screen（进程号 99）\n");
}

TEST_F(PortsAndDoctor, DoctorExplainsEachProblemWithItsFix) {
  system.Process(1234, "minicom", {"/dev/ttyUSB0"});
  system.Process(612, "ModemManager");
  // The version decides here: this one is reported, while the 6.5 package in the next test is
  // accepted although it is installed too.
  system.File("var/lib/dpkg/status", "Package: brltty\nStatus: install ok installed\nVersion: 6.4-4ubuntu3\n");
  system.File("pocwriter.conf", "[dealer]\ndefaultPassword=123456\n");
  // Gives other users read access to a file that holds a dealer password, which is what the chmod
  // 600 advice below answers.
  QFile::setPermissions(io.settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);

  EXPECT_EQ(Exec({"doctor"}), kExitSetupProblems);
  const QString& out = io.stdoutText;
  EXPECT_TRUE(out.contains("[问题] 正被minicom（进程号 1234）占用")) << out.toStdString();
  EXPECT_TRUE(out.contains("kill 1234"));
  EXPECT_TRUE(out.contains("ModemManager 会探测这根线")) << "per cable, where udev did not mark it";
  EXPECT_TRUE(out.contains("sudo systemctl disable --now ModemManager"));
  EXPECT_TRUE(out.contains("6.4-4ubuntu3 会把 CH340 写码线当作盲文显示器占用"));
  EXPECT_TRUE(out.contains("sudo apt-get remove brltty"));
  EXPECT_TRUE(out.contains(QStringLiteral("chmod 600 \"%1\"").arg(io.settings)));
  // The second cable has no holder, yet it gets its own heading with its USB identity.
  EXPECT_TRUE(out.contains("串口 /dev/ttyUSB1（USB：1a86:7523，"));
}

TEST_F(PortsAndDoctor, DoctorOnAGoodSystemFindsNothing) {
  system.Process(612, "ModemManager");
  system.File("usr/lib/udev/rules.d/70-pocwriter.rules", "# rule\n");
  // One record for each cable, named by device number. With both marked to be ignored, the running
  // ModemManager is no longer a problem.
  system.File("run/udev/data/c188:0", "E:ID_MM_DEVICE_IGNORE=1\n");
  system.File("run/udev/data/c188:1", "E:ID_MM_DEVICE_IGNORE=1\n");
  system.File("var/lib/dpkg/status", "Package: brltty\nStatus: install ok installed\nVersion: 6.5-7+deb12u1\n");
  EXPECT_EQ(Exec({"doctor"}), kExitOk) << io.stdoutText.toStdString();
  EXPECT_FALSE(io.stdoutText.contains("[问题]"));
  EXPECT_TRUE(io.stdoutText.endsWith("没有发现问题。\n"));
}

// A fresh program on the fixture's system: two CH340 cables and a built-in port.
struct Machine : Cli {
  // Repeats the fixture's setup in a constructor, so that each table row can build a new system
  // with new radios and inherit nothing from the row before.
  Machine() {
    system.UsbAdapter(Ch340("ttyUSB0", "A1", "1-1.2", "188:0"));
    system.UsbAdapter(Ch340("ttyUSB1", "B2", "1-1.3", "188:1"));
    system.Tty("ttyS0");
    io.paths = system.paths;
    io.ports = {"/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyUSB0"};
    io.settings = system.dir.filePath("pocwriter.conf");
  }
  FakeSystem system;
};

// doctor --port checks the port it reads as it checks the listed ones, reads
// the radio only where that can work, and any problem, the read's included,
// exits 12 as its help says.
TEST(DoctorPort, ChecksThePortItReadsAndAnyProblemIsTwelve) {
  const QString lockReason =
      "串口 /dev/ttyUSB1 已被其他程序占用：minicom（进程号 77）持有它的锁文件 /run/lock/LCK..ttyUSB1";
  // The row with minicom differs from the first one by that process alone, so both problems it
  // counts come from it: the port is held, and the radio could not be read. Where just the lock
  // file names a holder, the port check finds nothing and the failed read is the single problem.
  const struct {
    const char* what;
    QString port;
    // Runs after the constructor, so a row can add a device such as ttyV0 that is missing from the
    // port list.
    std::function<void(Machine&)> arrange;
    int code;
    QStringList said;  // on standard output, or with the read's message on standard error
    // Whether any bytes went to the radio, not whether it answered: the silent radio counts as
    // reached.
    bool reachesRadio;
  } cases[] = {
      {"a cable that works", "/dev/ttyUSB0", [](Machine&) {}, kExitOk, {"适合使用 quick", "没有发现问题。"}, true},
      {"a port the system does not list", "/dev/ttyV0", [](Machine& m) { m.system.Tty("ttyV0"); }, kExitOk,
       {"串口 /dev/ttyV0\n  [正常] 当前用户可以打开", "适合使用 quick"}, true},
      {"a port another program holds", "/dev/ttyUSB0",
       [](Machine& m) { m.system.Process(1234, "minicom", {"/dev/ttyUSB0"}); }, kExitSetupProblems,
       {"[问题] 正被minicom（进程号 1234）占用", "没有读取对讲机：先解决上面串口 /dev/ttyUSB0 的问题", "发现 2 个问题。"},
       false},
      {"an adapter pulled out", "/dev/ttyUSB7", [](Machine&) {}, kExitSetupProblems,
       {"串口 /dev/ttyUSB7\n  [问题] 设备不存在", "没有读取对讲机"}, false},
      {"a holder only its lock file names", "/dev/ttyUSB1",
       [&](Machine& m) {
         // No process in the fake system has the port open, so the trouble first shows when the
         // read tries to open it.
         m.radios.openErrors["/dev/ttyUSB1"] = lockReason;
         m.radios.openHolders["/dev/ttyUSB1"] = {77, "minicom", ""};
       },
       kExitSetupProblems, {msg::kPortInUse + " 原因：" + lockReason, "读取没有成功", "发现 1 个问题。"}, false},
      {"no radio on the cable", "/dev/ttyUSB0", [](Machine& m) { m.radios["/dev/ttyUSB0"].faults().silent = true; },
       kExitSetupProblems, {"读取没有成功", "发现 1 个问题。"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    c.arrange(m);
    EXPECT_EQ(m.Exec({"doctor", "--port", c.port}), c.code) << m.io.stdoutText.toStdString();
    const QString said = m.io.stdoutText + m.io.stderrText;
    for (const QString& text : c.said)
      EXPECT_TRUE(said.contains(text)) << text.toStdString() << "\n" << said.toStdString();
    // Compared both ways: a port with a known problem must stay untouched, and a usable one must
    // really have been tried.
    EXPECT_EQ(!m.radios.writes(c.port).isEmpty(), c.reachesRadio);
  }
}

}  // namespace
}  // namespace pw::cli::test
