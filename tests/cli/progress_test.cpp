// The live progress board redraws only the line that changed.
#include "cli/terminal/progress.h"
#include "cli_fixture.h"

namespace pw::cli::test {
namespace {

TEST(ProgressBoard, AChangeRedrawsOnlyItsOwnLine) {
  FakeIo io;
  io.terminal = true;
  ProgressBoard board(io, {"A", "B", "C"});
  board.update(0, "第1行  开始", true);
  EXPECT_EQ(io.stderrText, "\r\x1b[2KA  第1行  开始\n\r\x1b[2KB  等待\n\r\x1b[2KC  等待\n");

  io.stderrText.clear();
  board.update(1, "第2行  开始", true);
  EXPECT_EQ(io.stderrText, "\x1b[2A\r\x1b[2KB  第2行  开始\r\x1b[2B");
}

}  // namespace
}  // namespace pw::cli::test
