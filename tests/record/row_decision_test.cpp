// Which row of an order a radio found is, from what it holds, and what is
// done with it: given a free row, left as done or being written, or resumed.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "record/row_decision.h"
#include "support/child_processes.h"

namespace pw::record {
namespace {

RowClaim Row(int row, const QString& account, const QString& label, RowHold hold = RowHold::Pending) {
  RowClaim c;
  c.order = QStringLiteral("客户A.csv");
  c.row = row;
  c.account = account;
  c.hold = hold;
  c.label = label;
  return c;
}

// A row with an account is its radio's by that account, whatever label the
// radio has; a row without one is the radio's with its label, and a radio
// with no label is nobody's.
TEST(RowOfRadio, KnowsARadioByTheAccountItHoldsOrForARowWithoutOneByItsLabel) {
  const QList<RowClaim> rows{Row(1, QStringLiteral("1001"), QStringLiteral("IMEI-1"), RowHold::Verified),
                             Row(2, QString(), QStringLiteral("IMEI-2")), Row(3, QString(), QString()),
                             Row(4, QStringLiteral("1004"), QString(), RowHold::Writing)};
  const struct {
    const char* what;
    QString account, label;
    int row;  // 0: none
  } cases[] = {
      {"the account of a row", "1001", "", 1},
      {"the account of a row, another label scanned", "1004", "IMEI-9", 4},
      {"a row's label, no account", "", "IMEI-2", 2},
      {"a row's label, an account of no row", "5555", "IMEI-2", 2},
      {"the label of a row that has an account, not its account", "5555", "IMEI-1", 0},
      {"no account, no label: not the row without either", "", "", 0},
      {"an account and a label of no row", "9999", "IMEI-9", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RowClaim* found = RowOfRadio(rows, c.account, c.label);
    EXPECT_EQ(found ? found->row : 0, c.row);
  }
  EXPECT_EQ(RowOfRadio({}, QStringLiteral("1001"), QStringLiteral("IMEI-1")), nullptr);
}

// A row verified is done; one being written by a writer still at it (this
// process, a running process of this station, or any process of another
// station, which cannot be asked from here) is that writer's; a row pending,
// written in part or left mid-write by a process that is gone goes back to
// the radio.
TEST(DecideRadio, DoneBeingWrittenOrResumedByHowTheRowIsHeldAndWhetherItsWriterRuns) {
  const RowTaker us{QStringLiteral("柜台1"), QCoreApplication::applicationPid()};
  const qint64 gone = pw::test::EndedProcessId();
  pw::test::RunningChild running;
  enum class Writer { Us, Running, Gone, Unknown };
  const struct {
    const char* what;
    RowHold hold;
    bool otherStation;
    Writer writer;
    bool writerRunning;
    RadioStep step;
    int ageMinutes = 0;  // since the claim was taken
  } cases[] = {
      {"verified", RowHold::Verified, false, Writer::Gone, false, RadioStep::Done},
      {"verified at another station", RowHold::Verified, true, Writer::Us, true, RadioStep::Done},
      {"being written by this process", RowHold::Writing, false, Writer::Us, true, RadioStep::BeingWritten},
      {"being written by another process here", RowHold::Writing, false, Writer::Running, true,
       RadioStep::BeingWritten},
      {"left mid-write by a process that is gone", RowHold::Writing, false, Writer::Gone, false, RadioStep::Resume},
      {"written by a process nobody knows", RowHold::Writing, false, Writer::Unknown, true, RadioStep::BeingWritten},
      {"being written at another station, its process gone here", RowHold::Writing, true, Writer::Gone, true,
       RadioStep::BeingWritten},
      // Nobody writes a radio for half an hour: that station was cut off mid-write.
      {"taken for writing at another station long ago", RowHold::Writing, true, Writer::Running, false,
       RadioStep::Resume, 31},
      {"taken for writing at another station a while ago", RowHold::Writing, true, Writer::Running, true,
       RadioStep::BeingWritten, 5},
      {"pending", RowHold::Pending, false, Writer::Gone, false, RadioStep::Resume},
      {"pending, its writer still running", RowHold::Pending, false, Writer::Us, true, RadioStep::Resume},
      {"pending at another station", RowHold::Pending, true, Writer::Running, true, RadioStep::Resume},
      {"written in part", RowHold::Partial, false, Writer::Gone, false, RadioStep::Resume},
      {"written in part at another station", RowHold::Partial, true, Writer::Running, true, RadioStep::Resume},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RowClaim claim = Row(1, QStringLiteral("1001"), QString(), c.hold);
    claim.station = c.otherStation ? QStringLiteral("柜台2") : us.station;
    claim.pid = c.writer == Writer::Us        ? us.pid
                : c.writer == Writer::Running ? running.pid()
                : c.writer == Writer::Gone    ? gone
                                              : 0;
    claim.time = QDateTime::currentDateTimeUtc().addSecs(-60 * c.ageMinutes);
    const bool writerRunning = RowWriterRunning(claim, us);
    EXPECT_EQ(writerRunning, c.writerRunning);
    const QList<RowClaim> rows{claim};
    EXPECT_EQ(DecideRadio(RowOfRadio(rows, QStringLiteral("1001"), QString()), writerRunning), c.step);
  }
  EXPECT_EQ(DecideRadio(nullptr, false), RadioStep::FreeRow);
  EXPECT_EQ(DecideRadio(nullptr, true), RadioStep::FreeRow);
}

}  // namespace
}  // namespace pw::record
