// The main window and the programming record: Ctrl+H opens the history
// window without changing the window, and the main settings' write and read
// are recorded with the line's bytes unchanged unless a backup is asked for.
#include "app/app_windows.h"

#include <QShortcut>

#include "main_window_fixture.h"
#include "record/entry_from_page.h"
#include "support/hex.h"
#include "windows/history_window.h"
#include "windows/record_fixture.h"

namespace pw::test {
namespace {

// Clicks the main window's buttons against a simulated radio and checks what each click leaves in
// three places: the entries of a temporary record, the bytes on the virtual link and the messages
// shown. A test fills the fields, attaches a keeper made from the temporary record and then
// clicks; a click made before the keeper is attached leaves no entry, and some tests use that to
// prepare the radio. For the byte comparisons a second window with the same field texts but no
// record writes to a radio of its own.
class MainWindowRecordTest : public MainWindowTest {
 protected:
  // The account and the password are distinctive texts, so that later checks can find them in an
  // entry or show that they are absent. A port is not chosen here: the list's first one, COM3,
  // serves.
  void Fill() {
    const char* ip[] = {"t1", "t2", "t3", "t4"};
    const char* numbers[] = {"192", "168", "1", "20"};
    for (int i = 0; i < 4; ++i) field(ip[i])->setText(numbers[i]);
    field("t5")->setText("1001");
    field("t6")->setText("S3cret9");
    w<QRadioButton>("RadioButton1")->setChecked(true);
  }
  // The bytes of a write of the filled window, from a radio like this one, with no record.
  QList<QByteArray> PlainWrite(const std::function<void(sim::Radio&)>& prepare = {}) {
    sim::Radio other;
    // Runs before the window exists, so that a test can give this radio the memory the fixture's
    // radio had before its write.
    if (prepare) prepare(other);
    sim::VirtualLink otherLink(other);
    RecordingSink otherSink;
    TForm1 plain(&otherLink, &otherSink, &ports, settings);
    // Has to name each line edit that Fill sets; one left out would make the two windows send
    // different data and fail the comparison for no fault of the record.
    const char* names[] = {"t1", "t2", "t3", "t4", "t5", "t6", "Edit1"};
    for (const char* n : names)
      plain.findChild<QLineEdit*>(n)->setText(field(n)->text());
    plain.findChild<QRadioButton*>("RadioButton1")->setChecked(true);
    plain.findChild<QPushButton*>("Button1")->click();
    return otherLink.writes();
  }

  TempRecord temp;
  // Apart from the fixture's sink, so that comparing sink.texts with a single message is not upset
  // by what the record says.
  RecordingSink notices;
};

TEST_F(MainWindowRecordTest, CtrlHOpensTheHistoryWindowFromAnyField) {
  AppServices services = Services();
  const auto record = temp.keeper(notices);
  services.record = record.get();
  services.history = HistoryOpener(temp.choice());
  const AppWindows windows = CreateWindows(services);
  form.reset();
  TForm1* main = windows.Form1.get();
  const QSize size = main->size();
  // The controls inside the main window itself, as a window built alone has them.
  const auto controls = [](QWidget* window) {
    QStringList names;
    // findChildren also descends into child windows, so the window() test leaves out controls of
    // another top-level window parented here. An unnamed control still adds an empty entry, so it
    // shows as a longer list.
    for (QWidget* c : window->findChildren<QWidget*>())
      if (c->window() == window) names << c->objectName();
    names.sort();
    return names;
  };
  TForm1 alone(&link, &sink, &ports, settings);

  main->show();
  QApplication::setActiveWindow(main);
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  main->findChild<QLineEdit*>("t5")->setFocus();
  // Sent to the focused line edit rather than to the window, since a field could take the key for
  // itself.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::ControlModifier);

  auto* history = qobject_cast<HistoryWindow*>(main->historyWindow());
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(history->isVisible());
  EXPECT_TRUE(history->isWindow());
  EXPECT_FALSE(history->isModal()) << "an exchange's waits go on while it is open";
  EXPECT_EQ(history->windowTitle(), QStringLiteral("编程记录"));
  EXPECT_EQ(main->findChild<QLineEdit*>("t5")->text(), "") << "Ctrl+H types nothing";
  EXPECT_EQ(main->size(), size);
  EXPECT_EQ(controls(main), controls(&alone)) << "no control was added";

  // What the main window does appears in the open window (here a refused write).
  main->findChild<QPushButton*>("Button1")->click();
  // The row has to arrive in the window already open: nothing here reloads the model.
  EXPECT_EQ(history->model().rowCount(), 1);
  // A second Ctrl+H brings the same window back.
  history->close();
  QApplication::setActiveWindow(main);
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  QTest::keyClick(main, Qt::Key_H, Qt::ControlModifier);
  // Comparing pointers shows that closing only hid the window; a new one would lose the state of
  // the first.
  EXPECT_EQ(main->historyWindow(), history);
  EXPECT_TRUE(history->isVisible());
}

TEST_F(MainWindowRecordTest, AWriteIsOneVerifiedEntryWithoutThePassword) {
  const auto record = temp.keeper(notices);
  form->setRecord(record.get());
  Fill();
  w<QPushButton>("Button1")->click();

  EXPECT_EQ(sink.texts, QStringList{msg::kWriteOk});
  const QList<record::Entry> entries = temp.entries();
  ASSERT_EQ(entries.size(), 1);
  const record::Entry& e = entries[0];
  EXPECT_EQ(e.page, page_name::kMain);
  EXPECT_EQ(e.kind, record::Kind::Write);
  EXPECT_EQ(e.outcome, record::Outcome::Verified);
  EXPECT_EQ(e.port, "COM3");
  EXPECT_EQ(e.device, kAdapter);
  EXPECT_EQ(e.account, "1001");
  EXPECT_EQ(e.values, (record::Values{{"ip", "192.168.1.20"}, {"account", "1001"}, {"switch", "on"}}));
  EXPECT_TRUE(e.secrets.isEmpty());
  EXPECT_FALSE(AnyValueHolds(e.values, "S3cret9"));
  EXPECT_FALSE(AnyValueHolds(e.values, field("Edit1")->text())) << "nor the dealer password";
}

TEST_F(MainWindowRecordTest, ARecordWithoutBackupsSendsExactlyWhatTheWindowAlwaysSent) {
  const auto record = temp.keeper(notices);
  form->setRecord(record.get());
  Fill();
  w<QPushButton>("Button1")->click();
  // Stops the test unless the write succeeded, as the bytes of a failed one would prove nothing.
  ASSERT_EQ(sink.texts, QStringList{msg::kWriteOk});
  EXPECT_EQ(link.writes(), PlainWrite());
}

TEST_F(MainWindowRecordTest, BackupBeforeWriteReadsFirstAndKeepsWhatTheRadioHeld) {
  // The radio holds another account from an earlier write.
  Fill();
  // Replaces the 1001 that Fill typed, so that the account the radio holds differs from the one
  // written next.
  field("t5")->setText("0999");
  w<QPushButton>("Button1")->click();
  // Copied now because the second write changes the radio's memory; the comparison write below has
  // to start from the same contents.
  const QByteArray held = radio.memory();
  link.clearEvents();
  sink.texts.clear();

  // Attached only after the first write, which therefore leaves no entry: the two counted below
  // both come from the second click.
  const auto record = temp.keeper(notices, /*backupBeforeWrite=*/true);
  form->setRecord(record.get());
  field("t5")->setText("1001");
  w<QPushButton>("Button1")->click();

  EXPECT_EQ(sink.texts, QStringList{msg::kWriteOk});
  const QList<record::Entry> entries = temp.entries();
  // The newest entry comes first, so the write is at 0 and the backup made ahead of it at 1.
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[1].kind, record::Kind::Backup);
  EXPECT_EQ(entries[1].account, "0999");
  EXPECT_EQ(entries[1].secrets.value("password"), "S3cret9") << "kept apart, for a restore";
  EXPECT_FALSE(AnyValueHolds(entries[1].values, "S3cret9"));
  EXPECT_EQ(entries[0].kind, record::Kind::Write);
  EXPECT_EQ(entries[0].account, "1001");

  // The extra bytes are the read's, ahead of the very write the window sends without a record.
  const QList<QByteArray> plain = PlainWrite([&](sim::Radio& r) { r.memory() = held; });
  const QList<QByteArray> sent = link.writes();
  // Also keeps the index below from going negative. With 10 frames sent and 6 plain ones, mid(4)
  // is the write and frame 3 is the last one before it.
  ASSERT_GT(sent.size(), plain.size());
  EXPECT_EQ(sent.mid(sent.size() - plain.size()), plain);
  EXPECT_EQ(Spaced(sent[sent.size() - plain.size() - 1]).left(2), "52") << "a read frame came before";
}

TEST_F(MainWindowRecordTest, AReadIsRecordedWithWhatItFound) {
  Fill();
  w<QPushButton>("Button1")->click();
  // Attached after the write that fills the radio, so the read is the only entry.
  const auto record = temp.keeper(notices);
  form->setRecord(record.get());
  w<QPushButton>("Button2")->click();
  const QList<record::Entry> entries = temp.entries();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].kind, record::Kind::Read);
  EXPECT_EQ(entries[0].outcome, record::Outcome::Read);
  EXPECT_EQ(entries[0].account, "1001");
}

TEST_F(MainWindowRecordTest, ARecordThatCannotBeKeptLeavesTheWriteAsItWasAndIsSaidOnce) {
  UnwritableRecord unwritable;
  // The keeper is given the fixture's sink here, so that the record's notice and the window's own
  // messages fall into one list and their order can be checked.
  const auto record = unwritable.keeper(sink);
  form->setRecord(record.get());
  Fill();
  w<QPushButton>("Button1")->click();
  // The second failure has to be silent: WindowRecord remembers that it has told the user. Two
  // writes and one notice make the three messages expected below.
  w<QPushButton>("Button1")->click();

  // Both writes reached the radio although no entry could be kept: the account's four characters
  // stand at bytes 33 to 36.
  EXPECT_EQ(radio.memory().mid(0x21, 4), QByteArray("1001"));
  ASSERT_EQ(sink.texts.size(), 3);
  EXPECT_EQ(sink.texts[0], msg::kWriteOk);
  // Only the fixed start of RecordNotKeptMessage is compared, as the reason follows it.
  EXPECT_TRUE(sink.texts[1].startsWith(QStringLiteral("编程记录没有保存："))) << sink.texts[1].toStdString();
  EXPECT_EQ(sink.texts[2], msg::kWriteOk);
}

}  // namespace
}  // namespace pw::test
