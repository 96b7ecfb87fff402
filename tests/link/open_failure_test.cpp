// The advice for a port the user may not open names a group only when
// joining it would help: the group may read and write the device.
#include "link/open_failure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QFile>
#include <QTemporaryDir>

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

}  // namespace
}  // namespace pw
