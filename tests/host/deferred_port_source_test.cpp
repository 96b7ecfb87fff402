// A port listing put off until the program releases it: nothing listed before,
// one change announced at the release, the system's listing after.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "app/fake_port_source.h"
#include "host/ports/deferred_port_source.h"

namespace pw::host {
namespace {

// Puts a DeferredPortSource in front of a fake system source. The deferred source owns the fake,
// while inner stays a plain pointer to it, valid as long as source lives, through which tests
// count listings and send notices.
struct Deferred {
  Deferred() {
    auto owned = std::make_unique<test::FakePortSource>();
    // Taken before the move, which leaves owned null.
    inner = owned.get();
    inner->names = {"COM3", "COM4"};
    inner->identities = {{"COM3", "USB：1a86:7523"}};
    source = std::make_unique<DeferredPortSource>(std::move(owned));
  }
  test::FakePortSource* inner;
  std::unique_ptr<DeferredPortSource> source;
};

TEST(DeferredPortSource, ListsNothingUntilReleasedWithoutAskingTheSystem) {
  Deferred d;
  // The old entry shows that a listing before the release empties the list rather than leaving it
  // alone.
  QStringList ports{"stale"};
  d.source->ListSerialPorts(ports);
  EXPECT_TRUE(ports.isEmpty());
  EXPECT_EQ(d.inner->listings, 0);
  EXPECT_EQ(d.source->describe("COM3"), "USB：1a86:7523") << "what is known of a port is told at any time";
}

TEST(DeferredPortSource, TheReleaseAnnouncesOneChangeAndTheSystemsPortsFollow) {
  Deferred d;
  QSignalSpy changes(d.source.get(), &PortSource::deviceChange);
  d.source->release();
  // The second release must stay silent, hence the single change expected below.
  d.source->release();
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes.at(0).at(0).toUInt(), kDeviceArrival);
  QStringList ports;
  d.source->ListSerialPorts(ports);
  EXPECT_EQ(ports, (QStringList{"COM3", "COM4"}));
}

TEST(DeferredPortSource, PassesTheSystemsNoticesOnBeforeAndAfterTheRelease) {
  Deferred d;
  QSignalSpy changes(d.source.get(), &PortSource::deviceChange);
  d.inner->notify(kDeviceRemoveComplete);
  d.source->release();
  d.inner->notify(kDeviceArrival);
  // The removal, the release's own arrival and the later arrival make three, so index 2 is the
  // notice sent after the release.
  ASSERT_EQ(changes.size(), 3);
  EXPECT_EQ(changes.at(0).at(0).toUInt(), kDeviceRemoveComplete);
  EXPECT_EQ(changes.at(2).at(0).toUInt(), kDeviceArrival);
}

}  // namespace
}  // namespace pw::host
