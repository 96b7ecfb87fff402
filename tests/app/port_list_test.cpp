// The main window's port list: filled at creation (or once released), rebuilt on device arrival
// and removal, and of no concern to an exchange already running.
#include <QSignalSpy>

#include "host/ports/deferred_port_source.h"
#include "host/ports/port_source.h"
#include "main_window_fixture.h"

namespace pw::test {
namespace {

// Changes the ports a fake source reports and checks what the main window's combo box then shows.
// With the fake used directly, a listing runs while the window is built and again inside notify(),
// so a test sets the names first and can check the box on the next line. Behind a
// DeferredPortSource the first listing waits for release() and later ones run on another thread,
// so the test has to wait for the source's signal before it looks. Items gives the box's texts in
// order, an empty list for an empty box.
QStringList Items(QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

TEST_F(MainWindowTest, PortListIsFilledAtCreationWithTheFirstChosen) {
  auto* box = w<QComboBox>("ComboBox1");
  EXPECT_EQ(Items(box), (QStringList{"COM3", "COM4"}));
  EXPECT_EQ(box->currentIndex(), 0);
  EXPECT_EQ(box->currentText(), "COM3");
}

// At start-up the listing waits until the window is on screen.
TEST_F(MainWindowTest, APutOffListingFillsTheListWhenReleasedWithTheFirstChosen) {
  auto owned = std::make_unique<FakePortSource>();
  owned->names = {"COM3", "COM4"};
  host::DeferredPortSource deferred(std::move(owned));
  form = std::make_unique<TForm1>(&link, &sink, &deferred, settings);
  auto* box = w<QComboBox>("ComboBox1");
  // The fake already has its two names, so an empty box shows that nothing was listed yet.
  EXPECT_EQ(box->count(), 0);
  deferred.release();
  EXPECT_EQ(Items(box), (QStringList{"COM3", "COM4"}));
  EXPECT_EQ(box->currentText(), "COM3");
  // The window was given a pointer to deferred, a local, while form belongs to the fixture and
  // would outlive it; the window therefore has to go first.
  form.reset();
}

TEST_F(MainWindowTest, EntriesShowPathsWithTheAdaptersIdentityInTheirTooltips) {
  ports.names = {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"};
  ports.identities = {{"/dev/ttyUSB0", "USB：1a86:7523\n序列号：A1"}, {"/dev/ttyUSB1", "USB：1a86:7523\n序列号：B2"}};
  Build();
  auto* box = w<QComboBox>("ComboBox1");
  EXPECT_EQ(Items(box), (QStringList{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"}));
  // The fake describes an unknown port with an empty text, and the entry then carries no tooltip
  // data at all rather than an empty one.
  EXPECT_FALSE(box->itemData(0, Qt::ToolTipRole).isValid());
  EXPECT_EQ(box->itemData(1, Qt::ToolTipRole).toString(), "USB：1a86:7523\n序列号：A1");

  // After a change the tooltips follow the rebuilt list.
  ports.names = {"/dev/ttyUSB1"};
  ports.notify(host::kDeviceArrival);
  EXPECT_EQ(box->itemData(0, Qt::ToolTipRole).toString(), "USB：1a86:7523\n序列号：B2");
}

TEST_F(MainWindowTest, WithoutPortsTheListIsEmptyAndShowsNoText) {
  for (bool failing : {false, true}) {
    // The failing pass names COM1 on purpose: the fake leaves the target untouched when it fails,
    // so the name must not reach the box.
    ports.names = failing ? QStringList{"COM1"} : QStringList{};
    ports.failing = failing;
    Build();
    EXPECT_EQ(w<QComboBox>("ComboBox1")->count(), 0) << failing;
    EXPECT_EQ(w<QComboBox>("ComboBox1")->currentText(), "") << failing;
  }
}

TEST_F(MainWindowTest, ArrivalOrRemovalRebuildsTheListFromItsFirstPort) {
  auto* box = w<QComboBox>("ComboBox1");
  for (quint32 code : {host::kDeviceArrival, host::kDeviceRemoveComplete}) {
    // Undoes the names the previous pass left, so that both codes start from the same two ports.
    ports.names = {"COM3", "COM4"};
    Build();
    // Build destroys the old window and its combo box with it, so the pointer has to be fetched
    // again.
    box = w<QComboBox>("ComboBox1");
    box->setCurrentIndex(1);
    ports.names = {"COM1", "COM3", "COM4"};
    ports.notify(code);
    EXPECT_EQ(Items(box), (QStringList{"COM1", "COM3", "COM4"})) << code;
    // COM1 tells the outcomes apart: keeping index 1 would show COM3, and keeping the chosen text
    // would show COM4.
    EXPECT_EQ(box->currentText(), "COM1") << "the earlier choice is not kept";
  }
}

TEST_F(MainWindowTest, OtherDeviceChangesAreIgnored) {
  auto* box = w<QComboBox>("ComboBox1");
  box->setCurrentIndex(1);
  const int listings = ports.listings;
  // Changed without a rebuild being due, so that an unwanted one would show in the box as well as
  // in the count.
  ports.names = {"COM1"};
  // Query before removal, removal pending, device tree changed, custom event.
  for (quint32 code : {0x8001u, 0x8003u, 0x0007u, 0x8006u, 0u}) ports.notify(code);
  EXPECT_EQ(ports.listings, listings);
  EXPECT_EQ(Items(box), (QStringList{"COM3", "COM4"}));
  EXPECT_EQ(box->currentText(), "COM4");
}

TEST_F(MainWindowTest, AFailedListingAfterAChangeLeavesTheListEmpty) {
  // The window was built while listing still worked, so the box holds two ports that the failure
  // has to clear.
  ports.failing = true;
  ports.notify(host::kDeviceRemoveComplete);
  EXPECT_EQ(w<QComboBox>("ComboBox1")->count(), 0);
  EXPECT_EQ(w<QComboBox>("ComboBox1")->currentText(), "");
}

TEST_F(MainWindowTest, ARefreshDuringAnExchangeDoesNotAffectIt) {
  field("t6")->setText("pw");
  bool refreshed = false;
  link.onTurn = [&](qint64) {
    if (refreshed) return;
    // Set before the notification, so that only the first turn of the exchange changes the ports.
    refreshed = true;
    ports.names = {"COM9"};
    ports.notify(host::kDeviceArrival);
  };
  w<QPushButton>("Button1")->click();
  EXPECT_EQ(sink.texts, QStringList{msg::kWriteOk});
  // The exchange stays on the port it began with, although the box shows COM9 by the time it ends.
  EXPECT_EQ(link.deviceName(), "COM3");
  EXPECT_EQ(w<QComboBox>("ComboBox1")->currentText(), "COM9");
}

// The system's tables are read off the window's thread: an adapter plugged in
// while an exchange waits for the radio costs its waits nothing (the exchange
// goes on while the listing is held up), and the list follows once read.
TEST_F(MainWindowTest, APlugDuringAnExchangeIsListedOffTheWindowsThread) {
  auto owned = std::make_unique<FakePortSource>();
  // Kept because deferred takes ownership; valid as long as deferred lives.
  FakePortSource* system = owned.get();
  system->names = {"COM3", "COM4"};
  host::DeferredPortSource deferred(std::move(owned));
  form = std::make_unique<TForm1>(&link, &sink, &deferred, settings);
  deferred.release();
  auto* box = w<QComboBox>("ComboBox1");
  ASSERT_EQ(Items(box), (QStringList{"COM3", "COM4"}));
  // Taken after the first listing, which release() has finished by now, so that only later ones
  // count against the window's thread.
  const int atStart = system->onAppThread;
  QSignalSpy listed(&deferred, &host::PortSource::deviceChange);

  field("t6")->setText("pw");
  // Closed only after the first listing, which would otherwise wait for the gate itself. The fake
  // gives up after 10 s, so the exchange has to end within that time for the list to be still
  // unread below.
  system->gated = true;
  bool plugged = false;
  link.onTurn = [&](qint64) {
    if (plugged) return;
    plugged = true;
    system->names = {"COM1", "COM3", "COM4"};
    system->notify(host::kDeviceArrival);
  };
  w<QPushButton>("Button1")->click();
  EXPECT_EQ(sink.texts, QStringList{msg::kWriteOk});
  EXPECT_EQ(link.deviceName(), "COM3");
  EXPECT_EQ(Items(box), (QStringList{"COM3", "COM4"})) << "still being read";

  system->gate.release();
  // Waiting runs the event loop, through which the other thread's result reaches this one. The spy
  // watches deferred, not the fake, whose own signal came before the names were read.
  ASSERT_TRUE(listed.wait(5000));
  EXPECT_EQ(Items(box), (QStringList{"COM1", "COM3", "COM4"}));
  EXPECT_EQ(box->currentText(), "COM1");
  EXPECT_EQ(system->onAppThread, atStart) << "no listing on the window's thread after the first";
  form.reset();
}

}  // namespace
}  // namespace pw::test
