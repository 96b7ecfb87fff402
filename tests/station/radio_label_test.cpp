// The labels scanned go to the radios in the order they were found, whatever
// port each is on; a label scanned ahead waits for its radio; the scanner's
// reader is asked for a line only while a radio waits for one.
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>

#include "station/radio_label.h"

namespace pw::station {
namespace {

TEST(LabelDeskTest, LabelsGoToTheRadiosInTheOrderTheyWereFound) {
  LabelDesk desk;
  // Radios found on ports 2, 0, then 1.
  EXPECT_FALSE(desk.take(2));
  EXPECT_FALSE(desk.take(0));
  EXPECT_FALSE(desk.take(1));
  EXPECT_EQ(desk.place(2), 1);
  EXPECT_EQ(desk.place(1), 3);
  desk.give(QStringLiteral("A"));
  desk.give(QStringLiteral("B"));
  // Port 0 asks first, but the first label is port 2's.
  EXPECT_FALSE(desk.take(0));
  EXPECT_EQ(desk.take(2), QStringLiteral("A"));
  EXPECT_EQ(desk.take(0), QStringLiteral("B"));
  EXPECT_EQ(desk.place(1), 1);
  // A radio taken away before its label came waits no more: the next label
  // goes to the radio found after it.
  desk.leave(1);
  EXPECT_FALSE(desk.take(3));
  desk.give(QStringLiteral("C"));
  EXPECT_EQ(desk.take(3), QStringLiteral("C"));
  EXPECT_EQ(desk.place(3), 0);
}

TEST(LabelDeskTest, ALabelScannedAheadWaitsForTheNextRadioFound) {
  LabelDesk desk;
  desk.give(QString());  // a stray Enter is no label
  // A scanner's start and end of text around what it read.
  desk.give(LabelFromLine(QStringLiteral(" \x02" "860000000000001\x03 \r")));
  EXPECT_EQ(desk.take(4), QStringLiteral("860000000000001"));
  EXPECT_FALSE(desk.take(5));
}

TEST(LabelDeskTest, TheReaderIsAskedForALineOnlyWhileARadioWaitsForOne) {
  LabelDesk desk;
  std::atomic<int> asked{0};
  QThread* reader = QThread::create([&] {
    while (desk.waitForAsker()) {
      ++asked;
      desk.give(QStringLiteral("L%1").arg(asked.load()));
    }
  });
  reader->start();
  QThread::msleep(50);
  EXPECT_EQ(asked.load(), 0) << "a line was read with no radio waiting for it";
  while (!desk.take(0)) QThread::msleep(1);
  EXPECT_EQ(asked.load(), 1);
  desk.close();
  EXPECT_TRUE(reader->wait(5000));
  delete reader;
  EXPECT_EQ(asked.load(), 1);
}

TEST(LabelDeskTest, ALabelGivenInThisRunToOneAccountIsRefusedAnotherUntilForgotten) {
  LabelDesk desk;
  const QString label = QStringLiteral("IMEI-1");
  EXPECT_FALSE(desk.bind(label, QStringLiteral("1001")));
  EXPECT_FALSE(desk.bind(label, QStringLiteral("1001"))) << "the same radio recognised again";
  EXPECT_EQ(desk.bind(label, QStringLiteral("1002")), QStringLiteral("1001"));
  desk.forget(label, QStringLiteral("1001"));
  EXPECT_FALSE(desk.bind(label, QStringLiteral("1002")));
}

// A label scanned again while its first scan waits, or while the radio it
// went to is on its cable, is ignored with a note; once that radio has gone
// the label may come again (the same radio put back on).
TEST(LabelDeskTest, ADoubleScanIsIgnoredWithANote) {
  const struct {
    const char* what;
    bool takenFirst, radioGone, ignored;
  } cases[] = {
      {"the first scan still waits", false, false, true},
      {"its radio is on its cable", true, false, true},
      {"its radio has gone", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LabelDesk desk;
    EXPECT_TRUE(desk.give(QStringLiteral("L1")).isEmpty());
    if (c.takenFirst) {
      ASSERT_EQ(desk.take(0), QStringLiteral("L1"));
      EXPECT_EQ(desk.labelOn(0), QStringLiteral("L1"));
    }
    if (c.radioGone) desk.gone(0);
    const QString note = desk.give(QStringLiteral("L1"));
    EXPECT_EQ(!note.isEmpty(), c.ignored);
    if (c.ignored) {
      EXPECT_TRUE(note.contains(QStringLiteral("扫了两次"))) << note.toStdString();
      EXPECT_EQ(desk.takeNotes(), QStringList{note});
    }
    EXPECT_EQ(desk.waitingLabels().size(), c.takenFirst && c.ignored ? 0 : 1);
    // The next radio found gets the label scanned for it, never the duplicate.
    desk.give(QStringLiteral("L2"));
    if (c.takenFirst) {
      EXPECT_EQ(desk.take(1), c.ignored ? QStringLiteral("L2") : QStringLiteral("L1"));
    }
  }
}

// What the window shows of the queue: each label waiting and the port whose
// radio will get it, and the radios still waiting for one.
TEST(LabelDeskTest, TheQueueSaysWhichRadioEachLabelGoesTo) {
  LabelDesk desk;
  // Radios found on ports 3 and 1, then three labels scanned.
  desk.take(3);
  desk.take(1);
  EXPECT_EQ(desk.waitingRadios(), (QList<int>{3, 1}));
  for (const char* label : {"A", "B", "C"}) desk.give(QString::fromLatin1(label));
  const QList<LabelDesk::Waiting> waiting = desk.waitingLabels();
  ASSERT_EQ(waiting.size(), 3);
  EXPECT_EQ(waiting[0].label, QStringLiteral("A"));
  EXPECT_EQ(waiting[0].port, 3);
  EXPECT_EQ(waiting[1].port, 1);
  EXPECT_EQ(waiting[2].port, -1) << "no radio waits for it: the next one found";
  EXPECT_TRUE(desk.waitingRadios().isEmpty());
}

}  // namespace
}  // namespace pw::station
