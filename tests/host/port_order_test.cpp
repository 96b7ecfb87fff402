// The order of the port list.
#include "host/ports/port_order.h"

#include <gtest/gtest.h>

namespace pw::host {
namespace {

// Checks plain sorting and the merging of three lists. SortPortNames works in place, so this
// helper sorts its own copy and returns it for direct comparison.
QStringList Sorted(QStringList names) {
  SortPortNames(names);
  return names;
}

TEST(PortOrder, TextualAndCaseInsensitiveNeverNumeric) {
  // Compared as text, "COM10" comes before "COM2" because 1 sorts before 2.
  EXPECT_EQ(Sorted({"COM2", "COM10", "COM1"}), (QStringList{"COM1", "COM10", "COM2"}));
  EXPECT_EQ(Sorted({"com3", "COM2", "Com1"}), (QStringList{"Com1", "COM2", "com3"}));
  EXPECT_EQ(Sorted({"/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyACM0", "/dev/ttyUSB0"}),
            (QStringList{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"}));
}

TEST(PortOrder, FirstPortsLeadAndEveryNameAppearsOnce) {
  // The second and third lists are sorted together behind the first.
  EXPECT_EQ(ArrangePorts({"/dev/pts/7"}, {"/dev/ttyUSB0", "/dev/ttyS0"}, {"/dev/pts/3"}),
            (QStringList{"/dev/pts/7", "/dev/pts/3", "/dev/ttyS0", "/dev/ttyUSB0"}));
  EXPECT_EQ(ArrangePorts({"/dev/pts/7"}, {"/dev/ttyS0"}, {"/dev/ttyS0", "/dev/pts/7"}),
            (QStringList{"/dev/pts/7", "/dev/ttyS0"}));
  EXPECT_EQ(ArrangePorts({}, {}, {}), QStringList{});
}

}  // namespace
}  // namespace pw::host
