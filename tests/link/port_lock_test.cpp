// Lock files: the name and folder Qt's serial port gives them, what they say,
// and when the program they name still holds the port.
#include "link/port_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace pw {
namespace {

// Only the leading /dev/ is dropped. A path elsewhere keeps its first slash as an underscore,
// which is why /tmp/vcom gets "LCK.." and then "_tmp_vcom".
TEST(PortLock, FileNameIsThePathUnderDevWithSlashesAsUnderscores) {
  struct Case {
    const char* port;
    const char* lock;
  };
  for (const Case& c : {Case{"/dev/ttyUSB0", "LCK..ttyUSB0"}, Case{"/dev/pts/3", "LCK..pts_3"},
                        Case{"ttyS1", "LCK..ttyS1"},  // a bare name is one under /dev
                        Case{"/dev/serial/by-id/usb-A1-port0", "LCK..serial_by-id_usb-A1-port0"},
                        Case{"/tmp/vcom", "LCK.._tmp_vcom"}}) {
    EXPECT_EQ(SerialLockFileName(c.port), c.lock) << c.port;
  }
}

TEST(PortLock, FolderIsTheFirstReadableOneHoldingTheFileOrWritable) {
  QTemporaryDir root;
  const QString missing = root.filePath("missing"), a = root.filePath("a"), b = root.filePath("b");
  QDir().mkpath(a);
  QDir().mkpath(b);
  // No folder holds the file yet, so the first usable one is taken: "missing" is passed over and a
  // comes before b.
  EXPECT_EQ(SerialLockFilePath("/dev/ttyUSB0", {missing, a, b}), a + "/LCK..ttyUSB0");

  QFile lock(b + "/LCK..ttyUSB0");
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.close();
  EXPECT_EQ(SerialLockFilePath("/dev/ttyUSB0", {missing, b, a}), b + "/LCK..ttyUSB0");
  // With no usable folder at all the path comes back empty, which callers have to check for.
  EXPECT_EQ(SerialLockFilePath("/dev/ttyUSB0", {missing}), QString());
}

TEST(PortLock, ContentsNameThePidAndWhereTheySayItTheProgramAndHost) {
  struct Case {
    const char* name;
    QByteArray contents;
    std::optional<qint64> pid;
    QString program, host;
  };
  // The PID as four raw bytes in the machine's own order. On a little-endian machine 4321 is E1 10
  // 00 00, with no digit in it for a text parser to find.
  qint32 binary = 4321;
  const QList<Case> cases = {
      {"Qt", "1234\nminicom\nbench\nmachine-id\nboot-id\n", 1234, "minicom", "bench"},
      {"UucpPadded", "      1234\n", 1234, "", ""},
      {"ProgramAfterPid", "      1234 minicom root\n", 1234, "minicom", ""},
      {"Binary", QByteArray(reinterpret_cast<const char*>(&binary), sizeof binary), 4321, "", ""},
      {"Empty", "", std::nullopt, "", ""},
      {"NoPid", "minicom\n", std::nullopt, "", ""},
      {"ZeroPid", "0\n", std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<LockHolder> holder = ParseLockFile(c.contents);
    // A case without a PID expects no holder at all, not a holder with PID 0. The presence is
    // compared first so that neither optional is read while empty.
    ASSERT_EQ(holder.has_value(), c.pid.has_value());
    if (!holder) continue;
    EXPECT_EQ(holder->pid, *c.pid);
    EXPECT_EQ(holder->program, c.program);
    EXPECT_EQ(holder->host, c.host);
  }
}

// Puts a real lock file in a temporary folder and has LiveLockHolder search that folder alone. The
// self, program and host fields describe the test process, the one program sure to be running
// during the check.
class LiveHolder : public ::testing::Test {
 protected:
  // Opening with WriteOnly empties the file, so a test may call this repeatedly. It is closed
  // before the lookup so that the contents are on disk.
  std::optional<LockHolder> HolderOf(const QByteArray& contents) {
    QFile lock(dir.filePath("LCK..ttyUSB0"));
    EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(contents);
    lock.close();
    return LiveLockHolder("/dev/ttyUSB0", {dir.path()});
  }
  // The PID of a child that has exited and been reaped. Without waitpid it would stay in the
  // process table as a zombie.
  static qint64 EndedPid() {
    const pid_t pid = ::fork();
    // _exit keeps the child from running the exit handlers it inherited from the test program.
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
  }

  QTemporaryDir dir;
  const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
  const QByteArray program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
  const QByteArray host = QSysInfo::machineHostName().toUtf8();
};

TEST_F(LiveHolder, IsTheRunningProgramTheLockNames) {
  const std::optional<LockHolder> holder = HolderOf(self + '\n' + program + '\n' + host + '\n');
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->program, program);
  // Without a program line the process table says which program it is.
  const std::optional<LockHolder> bare = HolderOf(self.rightJustified(10) + '\n');
  ASSERT_TRUE(bare);
  // Linux keeps at most 15 bytes of a process's name, so a longer program name comes back cut.
  EXPECT_EQ(bare->program, program.left(15));
}

TEST_F(LiveHolder, StaleLocksHoldNothing) {
  EXPECT_FALSE(HolderOf(QByteArray::number(EndedPid()) + "\nminicom\n" + host + '\n')) << "its program has ended";
  EXPECT_FALSE(HolderOf(self + "\nminicom\n" + host + '\n')) << "its PID went to another program since";
  EXPECT_FALSE(LiveLockHolder("/dev/ttyUSB7", {dir.path()})) << "no lock at all";
}

TEST_F(LiveHolder, OnAnotherHostIsTakenAtItsWord) {
  // An ended PID again, but now under another host's name. This machine's process table cannot
  // speak for that host, so the lock counts as held.
  const std::optional<LockHolder> holder = HolderOf(QByteArray::number(EndedPid()) + "\nminicom\nbench-7\n");
  ASSERT_TRUE(holder);
  EXPECT_EQ(DescribeLockHolder(*holder), QStringLiteral("minicom（进程号 %1，在主机 bench-7 上）").arg(holder->pid));
}

TEST(PortLock, DescriptionNamesProgramAndPid) {
  const QString host = QSysInfo::machineHostName();
  // The host is told only when it is another one, a missing program name becomes a general word,
  // and our own PID is called this program whatever name comes with it.
  EXPECT_EQ(DescribeLockHolder({1234, "minicom", host}), "minicom（进程号 1234）");
  EXPECT_EQ(DescribeLockHolder({1234, "", ""}), "程序（进程号 1234）");
  EXPECT_EQ(DescribeLockHolder({QCoreApplication::applicationPid(), "x", ""}),
            QStringLiteral("本程序（进程号 %1）").arg(QCoreApplication::applicationPid()));
}

}  // namespace
}  // namespace pw
