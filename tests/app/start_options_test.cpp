/*
 * Checks that the command line's extra ports are gathered in order, in both spellings of the
 * option, and that demo stays off unless given.
 */
#include "app/start_options.h"

#include <gtest/gtest.h>

namespace pw::app {
namespace {

TEST(StartOptions, ExtraPortsRepeatAndDemoIsAFlag) {
  const StartOptions none = ParseStartOptions({"pocwriter"});
  EXPECT_TRUE(none.extraPorts.isEmpty());
  EXPECT_FALSE(none.demo);

  const StartOptions some = ParseStartOptions(
      {"pocwriter", "--extra-port", "/dev/pts/3", "--demo", "--extra-port=/dev/pts/4"});
  EXPECT_EQ(some.extraPorts, (QStringList{"/dev/pts/3", "/dev/pts/4"}));
  EXPECT_TRUE(some.demo);

  // An empty or blank value is dropped, and the option after it is still read.
  const StartOptions empty = ParseStartOptions({"pocwriter", "--extra-port", "", "--extra-port= ", "--extra-port", "/dev/pts/5"});
  EXPECT_EQ(empty.extraPorts, QStringList{"/dev/pts/5"}) << "an empty path names no port";
}

}  // namespace
}  // namespace pw::app
