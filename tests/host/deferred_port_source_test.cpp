// The windows' port source: nothing listed before the release, listed at
// once then; after that every listing runs off the caller's thread, and a
// change is announced once the new list is there to be handed out.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "app/fake_port_source.h"
#include "host/ports/deferred_port_source.h"

namespace pw::host {
namespace {

struct Deferred {
  Deferred() {
    auto owned = std::make_unique<test::FakePortSource>();
    inner = owned.get();
    inner->names = {"COM3", "COM4"};
    inner->identities = {{"COM3", "USB：1a86:7523"}};
    source = std::make_unique<DeferredPortSource>(std::move(owned));
  }
  QStringList listed() {
    QStringList ports{"stale"};
    source->ListSerialPorts(ports);
    return ports;
  }
  test::FakePortSource* inner;
  std::unique_ptr<DeferredPortSource> source;
};

TEST(DeferredPortSource, ListsNothingUntilReleasedWithoutAskingTheSystem) {
  Deferred d;
  EXPECT_TRUE(d.listed().isEmpty());
  EXPECT_EQ(d.inner->listings, 0);
  EXPECT_EQ(d.source->describe("COM3"), "USB：1a86:7523") << "what is known of a port is told at any time";
}

// Released after the window's first paint, before anything can run: listed
// at once, so that what opens next finds the ports there.
TEST(DeferredPortSource, TheReleaseListsAtOnceAndAnnouncesOneChange) {
  Deferred d;
  QSignalSpy changes(d.source.get(), &PortSource::deviceChange);
  d.source->release();
  d.source->release();
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes.at(0).at(0).toUInt(), kDeviceArrival);
  EXPECT_EQ(d.listed(), (QStringList{"COM3", "COM4"}));
  EXPECT_EQ(d.source->describe("COM3"), "USB：1a86:7523");
  EXPECT_EQ(d.inner->listings, 1);
}

// While the system is read the caller's thread goes on: what it hands out is
// the list from before, until the change is announced.
TEST(DeferredPortSource, AChangeIsReadWhileTheCallerGoesOnAndHandedOutWhenAnnounced) {
  Deferred d;
  QSignalSpy changes(d.source.get(), &PortSource::deviceChange);
  d.source->release();
  ASSERT_EQ(changes.size(), 1);

  d.inner->gated = true;
  d.inner->names = {"COM1", "COM3"};
  d.inner->notify(kDeviceRemoveComplete);
  QCoreApplication::processEvents();
  EXPECT_EQ(d.listed(), (QStringList{"COM3", "COM4"}));
  EXPECT_EQ(changes.size(), 1);
  d.inner->gate.release();
  ASSERT_TRUE(changes.wait(5000));
  EXPECT_EQ(changes.at(1).at(0).toUInt(), kDeviceRemoveComplete);
  EXPECT_EQ(d.listed(), (QStringList{"COM1", "COM3"}));
  EXPECT_EQ(d.inner->onAppThread, 1) << "the release's listing alone";
}

// Changes that come while the system is read are all in the list announced,
// and an old listing is never announced.
TEST(DeferredPortSource, ChangesDuringAListingAreReadAgainBeforeTheAnnouncement) {
  Deferred d;
  QSignalSpy changes(d.source.get(), &PortSource::deviceChange);
  d.source->release();
  ASSERT_EQ(changes.size(), 1);

  d.inner->gated = true;
  d.inner->notify(kDeviceArrival);
  QCoreApplication::processEvents();
  d.inner->names = {"COM9"};
  d.inner->notify(kDeviceArrival);
  d.inner->gate.release(2);
  ASSERT_TRUE(changes.wait(5000));
  EXPECT_EQ(d.listed(), (QStringList{"COM9"}));
  EXPECT_FALSE(changes.wait(50));
  EXPECT_EQ(changes.size(), 2);
}

// The system told of a change before it was done with it (udev still at
// work): the list read a moment later is announced when it differs, and only then.
TEST(DeferredPortSource, AListingMadeBeforeTheSystemSettledIsCorrectedOnce) {
  Deferred d;
  QSignalSpy changes(d.source.get(), &PortSource::deviceChange);
  d.source->release();
  d.inner->names = {"COM3"};
  d.inner->notify(kDeviceRemoveComplete);
  ASSERT_TRUE(changes.wait(5000));
  EXPECT_EQ(d.listed(), (QStringList{"COM3"}));
  d.inner->names = {"COM3", "COM4"};
  ASSERT_TRUE(changes.wait(5000));
  EXPECT_EQ(changes.at(2).at(0).toUInt(), kDeviceRemoveComplete);
  EXPECT_EQ(d.listed(), (QStringList{"COM3", "COM4"}));
  const int listings = d.inner->listings;
  EXPECT_FALSE(changes.wait(DeferredPortSource::kSettleMs * 2)) << "nothing more changed, nothing more said";
  EXPECT_EQ(d.inner->listings, listings) << "read once more after a change, not again and again";
}

TEST(DeferredPortSource, PassesOtherNoticesAndThoseBeforeTheReleaseOnAsTheyCome) {
  Deferred d;
  QSignalSpy changes(d.source.get(), &PortSource::deviceChange);
  d.inner->notify(kDeviceRemoveComplete);
  d.source->release();
  d.inner->notify(0x8001u);
  ASSERT_EQ(changes.size(), 3);
  EXPECT_EQ(changes.at(0).at(0).toUInt(), kDeviceRemoveComplete);
  EXPECT_EQ(changes.at(1).at(0).toUInt(), kDeviceArrival);
  EXPECT_EQ(changes.at(2).at(0).toUInt(), 0x8001u);
  EXPECT_EQ(d.inner->listings, 1) << "only arrivals and removals are listed";
}

}  // namespace
}  // namespace pw::host
