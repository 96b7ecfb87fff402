// The port source where there is no registry: the listing with the extra and
// first ports, and arrival and removal notices from the device directory.
#include <QtGlobal>
#ifndef Q_OS_WIN

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "host/ports/port_source.h"

namespace pw::host {
namespace {

TEST(PosixPortSource, ListsTheFirstPortsFirstAndKeepsTheExtraOnes) {
  QTemporaryDir dev;
  PortOptions options;
  options.first = {"/dev/pts/9"};
  options.extra = {"/dev/pts/8"};
  options.deviceDir = dev.path();
  const auto source = CreateSystemPortSource(options);
  QStringList ports{"stale"};
  source->ListSerialPorts(ports);
  ASSERT_FALSE(ports.isEmpty());
  EXPECT_EQ(ports.first(), "/dev/pts/9");
  EXPECT_TRUE(ports.contains("/dev/pts/8"));
  EXPECT_FALSE(ports.contains("stale"));
  EXPECT_EQ(ports.count("/dev/pts/8"), 1);
}

TEST(PosixPortSource, ReportsNodesThatAppearAndDisappear) {
  QTemporaryDir dev;
  PortOptions options;
  options.deviceDir = dev.path();
  const auto source = CreateSystemPortSource(options);
  QSignalSpy changes(source.get(), &PortSource::deviceChange);

  QFile node(dev.filePath("ttyUSB0"));
  ASSERT_TRUE(node.open(QIODevice::WriteOnly));
  node.close();
  ASSERT_TRUE(changes.wait(10000));
  EXPECT_EQ(changes.takeFirst().at(0).toUInt(), kDeviceArrival);

  ASSERT_TRUE(node.remove());
  ASSERT_TRUE(changes.wait(10000));
  EXPECT_EQ(changes.takeFirst().at(0).toUInt(), kDeviceRemoveComplete);
}

}  // namespace
}  // namespace pw::host

#endif  // !Q_OS_WIN
