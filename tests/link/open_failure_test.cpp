// The advice for a port the user may not open names a group only when
// joining it would help: the group may read and write the device.
#include "link/open_failure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>

#include "link/serial_link.h"

namespace pw {
namespace {

TEST(OpenFailure, PermissionAdviceNamesAGroupOnlyWhenItCanReadAndWrite) {
  QTemporaryDir dir;
  const QString device = dir.filePath("ttyTEST");
  // A character device node of our own (the null device's numbers): making
  // one needs root.
  if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
    GTEST_SKIP() << "no rights to make a device node";
  struct Case {
    mode_t mode;
    bool namesGroup;
  };
  for (const Case& c : {Case{0600, false}, Case{0640, false}, Case{0660, true}}) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(::chmod(QFile::encodeName(device).constData(), c.mode), 0);
    const QString advice = DescribeOpenFailure(OpenFailure::PermissionDenied, device);
    EXPECT_EQ(advice.contains("用户组"), true) << advice.toStdString();
    EXPECT_EQ(advice.contains("请把当前用户加入该组"), c.namesGroup) << advice.toStdString();
  }
}

TEST(OpenFailure, NamesPastTheSystemsLimitsAreTooLong) {
  struct Case {
    const char* name;
    QByteArray path;
    QByteArray lock;
    bool tooLong;
  };
  const QByteArray part(255, 'a');
  const QList<Case> cases = {
      {"Ordinary", "/dev/ttyUSB0", "LCK..ttyUSB0", false},
      {"PartAtTheLimit", "/dev/" + part, "", false},
      {"PartPastTheLimit", "/dev/" + part + 'a', "", true},
      {"PathFillingPathMax", "/" + (part + '/').repeated(16), "", true},  // 4097 bytes with the NUL
      {"PathJustShort", "/" + (part + '/').repeated(15) + QByteArray(254, 'b'), "", false},
      {"LockNamePastTheLimit", "/dev/ttyUSB0", "LCK.." + part, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameTooLong(c.path, c.lock, 4096, 255), c.tooLong) << c.path.size();
  }
}

// Qt's serial port names its lock file after the whole path: a path of short
// parts may still be too long for it. Said so, and not as a port in use.
TEST(OpenFailure, APortPathTooLongForItsLockFileIsToldAsTooLong) {
  QTemporaryDir dir;
  QString folder = dir.path();
  while (QFile::encodeName(folder).size() < 300) folder += QStringLiteral("/abcdefghijklmnop");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString port = folder + QStringLiteral("/ttyRADIO");
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), port));
  EXPECT_TRUE(PortNameTooLong(port));
  EXPECT_FALSE(PortNameTooLong(QStringLiteral("/dev/ttyUSB0")));

  for (const QString& name : {port, QStringLiteral("/dev/") + QString(300, QLatin1Char('x'))}) {
    SerialLink link;
    link.setDeviceName(name);
    try {
      link.open();
      ADD_FAILURE() << "opened";
    } catch (const LinkError& e) {
      EXPECT_EQ(e.cause(), OpenFailure::NameTooLong);
      const QString expected = QStringLiteral("串口名 %1… 太长（%2 个字节）")
                                   .arg(name.left(32))
                                   .arg(QFile::encodeName(name).size());
      EXPECT_TRUE(e.reason().startsWith(expected)) << e.reason().toStdString();
      EXPECT_FALSE(e.reason().contains(name)) << "the whole path buries the message";
    }
    EXPECT_FALSE(link.isOpen());
  }
}

// /dev/tty is whoever opens it's own terminal, under any name; other
// character devices are not, and none of this needs the node opened.
TEST(OpenFailure, TheTerminalDeviceIsAlwaysOurOwn) {
  QTemporaryDir dir;
  const QString tty = dir.filePath("tty"), null = dir.filePath("null");
  if (::mknod(QFile::encodeName(tty).constData(), S_IFCHR | 0000, makedev(5, 0)) != 0 ||
      ::mknod(QFile::encodeName(null).constData(), S_IFCHR | 0000, makedev(1, 3)) != 0)
    GTEST_SKIP() << "no rights to make a device node";
  // Mode 0: opening either would fail; telling them apart must not need to.
  EXPECT_TRUE(IsSessionTerminal(tty));
  EXPECT_FALSE(IsSessionTerminal(null));
  EXPECT_FALSE(IsSessionTerminal(dir.path())) << "not a character device";
}

}  // namespace
}  // namespace pw
