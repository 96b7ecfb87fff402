// The judgements of the set-up check, and the facts read from a fake system.
#include "host/setup_check.h"

#include <QFile>
#include <gtest/gtest.h>

#include "support/fake_system.h"

namespace pw::host {
namespace {

using test::FakeSystem;

// Covers the set-up check in two halves. JudgeAccess and BrlttyGrabsCh340 are pure judgements,
// tested with tables of facts given by hand. The other functions gather facts from files, and run
// against a fake system whose process, udev and dpkg entries each test writes first. Facts that
// may be unknown come back as an empty optional, which is kept apart from a plain no.
TEST(SetupCheck, AccessVerdictSaysWhatWouldLetTheUserOpenTheDevice) {
  const struct {
    const char* name;
    DeviceAccess access;
    AccessVerdict verdict;
  } cases[] = {
      {"missing", {false, false, true, "dialout", false, false}, AccessVerdict::Missing},
      {"may open", {true, true, true, "dialout", true, true}, AccessVerdict::Ok},
      {"not in dialout", {true, false, true, "dialout", false, false}, AccessVerdict::JoinGroup},
      {"joined, old session", {true, false, true, "dialout", false, true}, AccessVerdict::LogInAgain},
      {"group may not open (0600)", {true, false, false, "root", false, false}, AccessVerdict::NoGroupGrants},
      {"in the group and still refused", {true, false, true, "dialout", true, true},
       AccessVerdict::NoGroupGrants},
  };
  // The last two flags separate cases that are otherwise equal: both false means the user has yet
  // to join the group, while false and true means that the user has joined but the running session
  // does not have the group yet. With both true, joining cannot help any more.
  for (const auto& c : cases) EXPECT_EQ(JudgeAccess(c.access), c.verdict) << c.name;
}

TEST(SetupCheck, BrlttyBefore65TakesCh340Cables) {
  const struct {
    const char* version;
    bool grabs;
  } cases[] = {{"6.4-4ubuntu3", true}, {"6.3+dfsg-1", true}, {"5.6-10", true}, {"6.5-7+deb12u1", false},
               {"6.6-4ubuntu5", false}, {"1:6.4-1", true}, {"7.0-1", false}, {"garbage", false}};
  // The limit lies between 6.4 and 6.5. An epoch is skipped, so "1:6.4-1" counts as 6.4 and not as
  // 1, and text without a version counts as not grabbing.
  for (const auto& c : cases) EXPECT_EQ(BrlttyGrabsCh340(QLatin1String(c.version)), c.grabs) << c.version;
}

TEST(SetupCheck, FactsComeFromProcUdevAndDpkg) {
  FakeSystem system;
  auto adapter = test::Ch340("ttyUSB0", "A1", "1-1.2", "188:0");
  system.UsbAdapter(adapter);
  adapter = test::Ch340("ttyUSB1", "B2", "1-1.3", "188:1");
  adapter.modemManagerIgnores = true;
  system.UsbAdapter(adapter);
  system.Tty("ttyS0");

  // Asked before and after the process is added, so an answer that never changes would fail.
  EXPECT_FALSE(ProgramRuns("ModemManager", system.paths));
  system.Process(612, "ModemManager");
  EXPECT_TRUE(ProgramRuns("ModemManager", system.paths));

  // Three answers are kept apart: a record without the ignore mark, a record with it, and no
  // record.
  EXPECT_EQ(ModemManagerIgnores("/dev/ttyUSB0", system.paths), false);
  EXPECT_EQ(ModemManagerIgnores("/dev/ttyUSB1", system.paths), true);
  EXPECT_EQ(ModemManagerIgnores("/dev/ttyS0", system.paths), std::nullopt) << "udev has no record of it";

  EXPECT_FALSE(UdevRuleInstalled("70-pocwriter.rules", system.paths));
  system.File("usr/lib/udev/rules.d/70-pocwriter.rules", "# rule\n");
  EXPECT_TRUE(UdevRuleInstalled("70-pocwriter.rules", system.paths));

  // The package brltty-x11 comes first with another version, so matching only the start of the
  // name would return 6.4-4. The modemmanager entry still has a version line although it was
  // removed, so the status has to be looked at too.
  system.File("var/lib/dpkg/status",
              "Package: brltty-x11\nStatus: install ok installed\nVersion: 6.4-4\n\n"
              "Package: brltty\nStatus: install ok installed\nVersion: 6.4-4ubuntu3\n\n"
              "Package: modemmanager\nStatus: deinstall ok config-files\nVersion: 1.20.4-1\n");
  EXPECT_EQ(InstalledVersion("brltty", system.paths), QString("6.4-4ubuntu3"));
  EXPECT_EQ(InstalledVersion("modemmanager", system.paths), std::nullopt) << "removed, configuration kept";
  EXPECT_EQ(InstalledVersion("lintian", system.paths), std::nullopt);
}

TEST(SetupCheck, SettingsReadableByOthersAreFound) {
  FakeSystem system;
  const QString file = system.dir.filePath("pocwriter.conf");
  EXPECT_FALSE(ReadableByOthers(file)) << "no file, nothing to read";
  system.File("pocwriter.conf", "[dealer]\ndefaultPassword=123456\n");
  // Only the read bit for others differs from the permissions set at the end, so that bit alone
  // decides the result.
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
#ifdef Q_OS_WIN
  EXPECT_FALSE(ReadableByOthers(file)) << "Qt's permission bits tell nothing about other users there";
#else
  EXPECT_TRUE(ReadableByOthers(file));
#endif
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_FALSE(ReadableByOthers(file));
}

}  // namespace
}  // namespace pw::host
