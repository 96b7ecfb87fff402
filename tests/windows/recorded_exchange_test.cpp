// The settings windows' exchanges in the programming record: one entry per
// exchange with its outcome and no password in the clear, the same bytes on
// the line as without a record, a backup read only when the setting asks,
// and a record that cannot be kept said once while the exchanges go on.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <map>

#include "pages/radio_fixture.h"
#include "record/entry_from_page.h"
#include "windows/apn_window.h"
#include "windows/boot_window.h"
#include "windows/dealer_window.h"
#include "windows/gps_window.h"
#include "windows/record_fixture.h"
#include "windows/recorded_exchange.h"

namespace pw {
namespace {

// Seven characters, so that the Dealer case can use the first six, "S3cret", as its new password.
// The leak check looks for those six, which finds both the whole secret and the shortened one.
const QString kSecret = QStringLiteral("S3cret9");
const QString kPort = QStringLiteral("COM3");
// Serves both as the password the context hands out and as the old password typed into the Dealer
// window's Edit1, so the two have to stay equal.
const QString kDealer = QStringLiteral("708219");

// One settings window as the tests drive it. Widgets are found by object name, so a renamed field
// or button breaks the lookup at run time and not at compile time.
struct WindowCase {
  const char* name;
  QString page;
  std::function<QDialog*(const PageContext&)> make;
  // Keyed by pointer, so the order follows addresses and not spelling. Walk through it; looking a
  // name up with another literal may miss.
  std::map<const char*, QString> fields;  // what the user typed
  // Leaves out the passwords that `fields` types: Apn types two fields but records only the name,
  // and Dealer, which types nothing but passwords, records no values at all.
  record::Values recorded;                // the entry's values after a write
  QString writeMessage;
  bool reads;    // has a read button
  // False for a window whose write makes no backup entry even when the setting asks for one, as
  // with Gps, which has a read button all the same.
  bool backsUp;  // its read leaves the radio as it is
};

// Built afresh on each call. Several tests pick a case by position, [0] for Apn and [1] for Boot,
// so new cases belong at the end.
std::vector<WindowCase> Cases() {
  return {
      {"Apn", page_name::kApn, [](const PageContext& c) { return new TForm4(c); },
       {{"t1", "cmnet"}, {"t2", kSecret}}, {{"name", "cmnet"}}, msg::kWriteOk, true, true},
      {"Boot", page_name::kBoot, [](const PageContext& c) { return new TForm6(c); },
       {{"t1", QStringLiteral("欢迎")}, {"t2", ""}}, {{"message1", QStringLiteral("欢迎")}, {"message2", ""}},
       msg::kWriteOk, true, true},
      {"Gps", page_name::kGps, [](const PageContext& c) { return new TForm5(c); },
       {{"t9", "1.2.3.4"}, {"t10", "80"}, {"t11", "0123"}, {"t12", "T1"}},
       {{"address", "1.2.3.4"}, {"port", "80"}, {"deviceId", "0123"}, {"terminalId", "T1"}}, msg::kWriteOk, true,
       false},
      {"Dealer", page_name::kDealer, [](const PageContext& c) { return new TForm2(c); },
       {{"Edit1", kDealer}, {"Edit2", kSecret.left(6)}}, {}, dealer::kChangeOk, false, false},
  };
}

// One window on a radio of its own: what it sent, said and left in the radio.
struct WindowRun {
  // The order of these members matters: the link refers to the radio, and the window's context
  // points at the link and the sink. Members are destroyed in reverse, so the window goes first,
  // while everything it points at still exists.
  sim::Radio radio;
  sim::VirtualLink link{radio};
  test::RecordingSink sink;
  std::unique_ptr<QDialog> window;

  // `prepare` runs before the window exists, so the radio's memory and faults are in place from
  // the start. A null `record` means an exchange without a record; the record is not owned and has
  // to outlive this run.
  WindowRun(const WindowCase& c, WindowRecord* record, const std::function<void(sim::Radio&)>& prepare = {}) {
    if (prepare) prepare(radio);
    PageContext context{&link, &sink, [] { return kPort; }, [] { return kDealer; }};
    context.record = record;
    window.reset(c.make(context));
    window->show();
    for (const auto& [field, text] : c.fields) window->findChild<QLineEdit*>(field)->setText(text);
  }
  // click() calls the button's handlers before it returns, so a test can look at the sink, the
  // radio and the record on the next line.
  void press(const char* button) { window->findChild<QPushButton*>(button)->click(); }
};

// What one press sends from a fresh radio and the case's own fields. Because nothing carries over
// between calls, two results can be compared byte for byte.
QList<QByteArray> Wire(const WindowCase& c, WindowRecord* record, const char* button) {
  WindowRun run(c, record);
  run.press(button);
  return run.link.writes();
}

TEST(RecordedWindows, EachWriteIsOneEntryWithItsOutcomeAndNoPassword) {
  for (const WindowCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    test::TempRecord temp;
    test::RecordingSink notices;
    const auto record = temp.keeper(notices);
    WindowRun run(c, record.get());
    run.press("Button1");

    EXPECT_EQ(run.sink.texts, QStringList{c.writeMessage});
    // Read through a second store opened on the same file, so this checks what reached the disk
    // and not what the keeper holds in memory.
    const QList<record::Entry> entries = temp.entries();
    ASSERT_EQ(entries.size(), 1);
    const record::Entry& e = entries.first();
    EXPECT_EQ(e.page, c.page);
    EXPECT_EQ(e.kind, record::Kind::Write);
    EXPECT_EQ(e.outcome, record::Outcome::Verified);
    EXPECT_EQ(e.message, c.writeMessage);
    EXPECT_EQ(e.port, kPort);
    EXPECT_EQ(e.device, test::kAdapter);
    EXPECT_EQ(e.station, QStringLiteral("工位1"));
    EXPECT_EQ(e.osUser, QStringLiteral("dealer"));
    EXPECT_EQ(e.values, c.recorded);
    // The comparison above already fixes the values; this one still catches the password if
    // someone adds it to a case's expected values.
    EXPECT_FALSE(test::AnyValueHolds(e.values, kSecret.left(6)));
    EXPECT_TRUE(e.secrets.isEmpty()) << "a write's passwords are not kept";
    EXPECT_TRUE(notices.texts.isEmpty());
  }
}

// A window's verified write of an account makes it this radio's in the
// record, so that the command line refuses it to another radio.
TEST(RecordedWindows, AVerifiedWriteClaimsItsAccountForThatRadio) {
  test::TempRecord temp;
  test::RecordingSink notices;
  const auto record = temp.keeper(notices);
  // The failed write comes first and names a different account, so the refusal of 1001 below can
  // only stem from the verified entry, and 1002 shows that a failure claims nothing.
  record->add(page_name::kMain, record::Kind::Write, record::Outcome::Failed, QString(), {{"account", "1002"}}, kPort);
  record->add(page_name::kMain, record::Kind::Write, record::Outcome::Verified, QString(), {{"account", "1001"}}, kPort);
  EXPECT_TRUE(notices.texts.isEmpty());

  auto opened = record::OpenStore(record::SqliteLocation(temp.path));
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<record::Store>>(opened));
  auto& store = *std::get<std::unique_ptr<record::Store>>(opened);
  // Asks for the account as another station on another port would, so that a grant cannot be
  // explained by the asker being the holder already.
  const auto claimBy = [&](const QString& account) {
    const record::Claim other{account, QStringLiteral("工位2"), QStringLiteral("COM9"), {},
                              QDateTime::currentDateTimeUtc(), QStringLiteral("other")};
    return std::get<record::ClaimAnswer>(store.claim(other, record::ClaimMode::Free));
  };
  const record::ClaimAnswer taken = claimBy(QStringLiteral("1001"));
  EXPECT_FALSE(taken.granted);
  EXPECT_EQ(taken.holder.station, QStringLiteral("工位1"));
  EXPECT_EQ(taken.holder.port, kPort);
  EXPECT_EQ(taken.holder.device, test::kAdapter);
  EXPECT_TRUE(claimBy(QStringLiteral("1002")).granted) << "a failed write gives nobody the account";
}

TEST(RecordedWindows, AReadKeepsWhatTheRadioHeldWithItsPasswordApart) {
  test::TempRecord temp;
  test::RecordingSink notices;
  const auto record = temp.keeper(notices);
  // This run gets no record, so the temporary record holds just the reader's entry and the count
  // of one below is exact.
  WindowRun run(Cases()[0], nullptr);
  run.press("Button1");  // the radio now holds cmnet and the password
  // A second radio starts with a copy of the first one's memory, since each run owns its radio and
  // the first window's write would otherwise be out of reach.
  WindowRun reader(Cases()[0], record.get(), [&](sim::Radio& r) { r.memory() = run.radio.memory(); });
  // The constructor typed "cmnet" here. Emptied, the field can supply that name to the entry only
  // after the read has filled it in.
  reader.window->findChild<QLineEdit*>("t1")->clear();
  reader.press("Button2");

  EXPECT_EQ(reader.sink.texts, QStringList{msg::kReadOk});
  const QList<record::Entry> entries = temp.entries();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].kind, record::Kind::Read);
  EXPECT_EQ(entries[0].outcome, record::Outcome::Read);
  EXPECT_EQ(entries[0].values, (record::Values{{"name", "cmnet"}}));
  EXPECT_EQ(entries[0].secrets, (record::Values{{"password", kSecret}})) << "a restore writes it back";
}

TEST(RecordedWindows, FailuresAndRefusalsAreRecordedAsSuch) {
  test::TempRecord temp;
  test::RecordingSink notices;
  const auto record = temp.keeper(notices);
  const WindowCase apn = Cases()[0];

  // The radio expects 111111 while the context offers 708219, so the exchange starts and fails at
  // the login.
  WindowRun wrongPassword(apn, record.get(), [](sim::Radio& r) { r.setDealerPassword("111111"); });
  wrongPassword.press("Button1");
  WindowRun empty(apn, record.get());
  // An empty password field is refused before anything is sent, which is why the link shows no
  // writes and the outcome is Refused and not Failed.
  empty.window->findChild<QLineEdit*>("t2")->clear();
  empty.press("Button1");

  EXPECT_TRUE(empty.link.writes().isEmpty());
  const QList<record::Entry> entries = temp.entries();
  ASSERT_EQ(entries.size(), 2);
  // Entries come newest first, so index 1 is the earlier run with the wrong password and index 0
  // the one with the empty field.
  EXPECT_EQ(entries[1].outcome, record::Outcome::Failed);
  EXPECT_EQ(entries[1].message, msg::kLoginFailed);
  EXPECT_EQ(entries[0].outcome, record::Outcome::Refused);
  EXPECT_EQ(entries[0].message, msg::kWriteNeedsFields);
}

// The cable is pulled as the settings frame goes out: by the time the entry
// is written the system no longer knows the adapter, and the entry still
// names it, as it stood when the exchange began.
TEST(RecordedWindows, AWriteCutOffByUnpluggingNamesTheCableThatWentAway) {
  for (const WindowCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A trial run without a record finds where the settings frame stands among the writes. The
    // first write starting with 'W' gives the index: with three writes before it, hangUpAfter
    // becomes 3. Deriving it per case keeps the test right when a window's login or preamble
    // changes.
    const QList<QByteArray> wire = Wire(c, nullptr, "Button1");
    const auto settings = std::find_if(wire.begin(), wire.end(), [](const QByteArray& w) { return w.startsWith('W'); });
    ASSERT_NE(settings, wire.end());
    test::TempRecord temp;
    test::RecordingSink notices;
    const auto record = temp.keeper(notices);
    WindowRun run(c, record.get(), [&](sim::Radio& r) { r.faults().hangUpAfter = int(settings - wire.begin()); });
    // Replaces the fixture's fixed device with one that vanishes once the radio has hung up. A
    // lookup made when the entry is written would return an empty device and fail the last check.
    // It is set after `run` is built because it refers to that run's radio.
    record->setDeviceOf([&run](const QString&) { return run.radio.hungUp() ? record::Device{} : test::kAdapter; });
    run.press("Button1");

    ASSERT_TRUE(run.radio.hungUp());
    const QList<record::Entry> entries = temp.entries();
    ASSERT_EQ(entries.size(), 1);
    // Only success is ruled out, because the cases need not agree on which other outcome a cut-off
    // write gets.
    EXPECT_NE(entries[0].outcome, record::Outcome::Verified);
    EXPECT_EQ(entries[0].device, test::kAdapter);
  }
}

TEST(RecordedWindows, RecordingSendsTheSameBytesAsNoRecord) {
  for (const WindowCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    test::TempRecord temp;
    test::RecordingSink notices;
    const auto record = temp.keeper(notices);
    // Each call has its own radio, so the recorded and the unrecorded run begin in the same state
    // and any difference comes from the record.
    EXPECT_EQ(Wire(c, record.get(), "Button1"), Wire(c, nullptr, "Button1"));
    if (c.reads) {
      EXPECT_EQ(Wire(c, record.get(), "Button2"), Wire(c, nullptr, "Button2"));
    }
  }
}

TEST(RecordedWindows, BackupBeforeWriteReadsThePageFirstAndKeepsWhatItHeld) {
  for (const WindowCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    test::TempRecord temp;
    test::RecordingSink notices;
    const auto record = temp.keeper(notices, /*backupBeforeWrite=*/true);
    // The radio holds what an earlier write left.
    WindowRun earlier(c, nullptr);
    earlier.press("Button1");
    // Used for three radios below, so that the recorded run, the plain read and the plain write
    // all begin with the same contents.
    const auto held = [&](sim::Radio& r) { r.memory() = earlier.radio.memory(); };

    WindowRun run(c, record.get(), held);
    // Types something other than what the radio holds, for example "cmnet2" over "cmnet".
    // Otherwise a backup entry filled from the fields would look the same as one read from the
    // radio. Edit1 stays, since it must match the radio's present password, and empty fields stay
    // empty.
    for (const auto& [field, text] : c.fields)
      if (QLatin1String(field) != QLatin1String("Edit1") && !text.isEmpty())
        run.window->findChild<QLineEdit*>(field)->setText(text == kDealer ? text : text + "2");
    run.press("Button1");
    const QList<record::Entry> entries = temp.entries();
    if (!c.backsUp) {
      ASSERT_EQ(entries.size(), 1);
      EXPECT_EQ(entries[0].kind, record::Kind::Write);
      continue;
    }
    EXPECT_EQ(run.sink.texts, QStringList{msg::kWriteOk}) << "the backup read says nothing";
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].kind, record::Kind::Backup);
    EXPECT_EQ(entries[1].outcome, record::Outcome::Read);
    EXPECT_EQ(entries[1].values, c.recorded) << "what the radio held before";
    EXPECT_EQ(entries[0].kind, record::Kind::Write);
    EXPECT_EQ(entries[0].outcome, record::Outcome::Verified);

    // On the line: the page's read as its button sends it, then the write as ever.
    WindowRun reader(c, nullptr, held);
    reader.press("Button2");
    // Gets the texts left in the recorded window, so that its frames carry the same changed
    // values.
    WindowRun writer(c, nullptr, held);
    for (const auto& [field, text] : c.fields)
      writer.window->findChild<QLineEdit*>(field)->setText(run.window->findChild<QLineEdit*>(field)->text());
    writer.press("Button1");
    // The expected traffic is two complete exchanges end to end, so the backup neither shares a
    // login with the write nor shortens it.
    EXPECT_EQ(run.link.writes(), reader.link.writes() + writer.link.writes());
  }
}

TEST(RecordedWindows, ABackupThatCannotBeReadLeavesTheRadioUnwritten) {
  test::TempRecord temp;
  test::RecordingSink notices;
  const auto record = temp.keeper(notices, /*backupBeforeWrite=*/true);
  // The fault spoils the length of the radio's read replies, so the backup fails after the
  // exchange has begun and the write must not follow.
  WindowRun run(Cases()[0], record.get(), [](sim::Radio& r) { r.faults().readLengthDelta = -2; });
  const QByteArray before = run.radio.memory();
  run.press("Button1");

  EXPECT_EQ(run.radio.memory(), before);
  EXPECT_EQ(run.sink.texts, QStringList{BackupFailedMessage(msg::kReadFailed)});
  const QList<record::Entry> entries = temp.entries();
  // The lone entry is the failed backup: the write that was given up leaves no entry of its own.
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].kind, record::Kind::Backup);
  EXPECT_EQ(entries[0].outcome, record::Outcome::Failed);
}

TEST(RecordedWindows, ARecordThatCannotBeKeptIsSaidOnceAndTheExchangesGoOn) {
  test::UnwritableRecord unwritable;
  test::RecordingSink notices;
  // One keeper serves both runs, because whether the notice has been given is remembered there; a
  // keeper per run would give two notices.
  const auto record = unwritable.keeper(notices);
  for (int i = 0; i < 2; ++i) {
    WindowRun run(Cases()[0], record.get());
    run.press("Button1");
    EXPECT_EQ(run.sink.texts, QStringList{msg::kWriteOk});
    // The name field lies at 0x51 in the radio's memory, and five bytes cover "cmnet". This shows
    // the write really arrived, beyond the message saying so.
    EXPECT_EQ(run.radio.memory().mid(0x51, 5), QByteArray("cmnet"));
  }
  ASSERT_EQ(notices.texts.size(), 1);
  EXPECT_TRUE(notices.texts[0].startsWith(QStringLiteral("编程记录没有保存：")));
  EXPECT_FALSE(record->failure().isEmpty());
}

// A store whose every append fails, as a full disk or a server gone away.
class FailingStore : public record::Store {
 public:
  record::Done append(record::Entry&) override {
    return record::StoreError{record::StoreError::Kind::Failed, QStringLiteral("磁盘已满")};
  }
  record::Result<QList<record::Entry>> find(const record::Query&) override { return QList<record::Entry>{}; }
  record::Result<record::ClaimAnswer> claim(const record::Claim&, record::ClaimMode) override {
    return record::ClaimAnswer{};
  }
  record::Result<record::ClaimAnswer> takeOver(const record::Claim&, const QString&) override {
    return record::ClaimAnswer{};
  }
  record::Result<bool> confirm(const QString&, const QString&) override { return false; }
  record::Done release(const QString&, const QString&) override { return std::nullopt; }
  record::Result<QList<record::Claim>> claims(const QString&) override { return QList<record::Claim>{}; }
  record::Result<QList<record::RowClaim>> rows(const QString&) override { return QList<record::RowClaim>{}; }
  record::Result<bool> takeRow(const record::RowClaim&) override { return false; }
  record::Result<bool> updateRow(const record::RowClaim&, const QString&) override { return false; }
  record::Result<bool> releaseRow(const QString&, int, const QString&) override { return false; }
  record::Result<int> purgeBefore(const QDateTime&) override { return 0; }
};

TEST(RecordedWindows, AnEntryThatCannotBeWrittenIsSaidOnceToo) {
  test::RecordingSink notices;
  // The opener hands out a new failing store whenever it is called, so opening again does not help
  // and the notice would repeat if it were tied to the store.
  WindowRecord record({}, [] { return record::Result<std::unique_ptr<record::Store>>(std::make_unique<FailingStore>()); },
                      notices);
  for (int i = 0; i < 3; ++i) {
    WindowRun run(Cases()[1], &record);
    // Runs as write, read, write, so the single notice has to hold across both kinds of exchange.
    run.press(i % 2 ? "Button2" : "Button1");
    EXPECT_EQ(run.sink.texts.size(), 1);
  }
  EXPECT_EQ(notices.texts, QStringList{RecordNotKeptMessage(QStringLiteral("磁盘已满"))});
}

TEST(RecordedWindows, TheSettingsTurnRecordingOffAndBackupsOn) {
  test::TempRecord temp;
  QSettings settings(temp.dir.filePath("settings.ini"), QSettings::IniFormat);
  settings.setValue(record::kUrlSetting, temp.path);
  settings.setValue(record::kBackupBeforeWriteSetting, true);
  settings.setValue(record::kStationSetting, QStringLiteral("柜台"));
  // Removed so that a value inherited from the environment cannot have a say in where the record
  // is kept.
  qunsetenv("POCWRITER_HISTORY_URL");
  test::RecordingSink notices;

  const auto on = WindowRecord::FromSettings(settings, notices);
  EXPECT_TRUE(on->keeping());
  EXPECT_TRUE(on->backupBeforeWrite());
  // The temporary run lives to the end of the statement, and the press is finished by then.
  WindowRun(Cases()[1], on.get()).press("Button1");
  const QList<record::Entry> entries = temp.entries();
  // One press gives two entries, the backup and then the write; the newest, at index 0, is the
  // write.
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0].station, QStringLiteral("柜台"));

  settings.setValue(record::kEnabledSetting, false);
  const auto off = WindowRecord::FromSettings(settings, notices);
  EXPECT_FALSE(off->keeping());
  WindowRun(Cases()[1], off.get()).press("Button1");
  // Still the two entries from before: with recording off, the write adds neither a backup nor an
  // entry.
  EXPECT_EQ(temp.entries().size(), 2);
  EXPECT_TRUE(notices.texts.isEmpty());
}

// The windows refuse nothing: a time limit that is no number of seconds is
// said once, with the record's own notice when it has one, and the default serves.
TEST(RecordedWindows, ATimeLimitSettingThatIsNoNumberIsSaidOnceAndTheDefaultServes) {
  test::TempRecord temp;
  QSettings settings(temp.dir.filePath("settings.ini"), QSettings::IniFormat);
  settings.setValue(record::kUrlSetting, temp.path);
  settings.setValue(record::kTimeoutSetting, QStringLiteral("soon"));
  qunsetenv("POCWRITER_HISTORY_URL");

  test::RecordingSink notices;
  const auto kept = WindowRecord::FromSettings(settings, notices);
  // Backups are not asked for here, so two presses make exactly two entries, which shows that the
  // bad time limit did not stop the recording.
  for (int i = 0; i < 2; ++i) WindowRun(Cases()[1], kept.get()).press("Button1");
  EXPECT_EQ(temp.entries().size(), 2);
  ASSERT_EQ(notices.texts.size(), 1);
  EXPECT_TRUE(notices.texts[0].contains(QLatin1String(record::kTimeoutSetting))) << notices.texts[0].toStdString();

  // An ordinary file takes the place of the folder, so the record's path would lie inside a file
  // and cannot be created.
  QFile blocker(temp.dir.filePath("blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  settings.setValue(record::kUrlSetting, temp.dir.filePath("blocked/history.sqlite"));
  test::RecordingSink unkept;
  const auto lost = WindowRecord::FromSettings(settings, unkept);
  for (int i = 0; i < 2; ++i) WindowRun(Cases()[1], lost.get()).press("Button1");
  ASSERT_EQ(unkept.texts.size(), 1);
  EXPECT_TRUE(unkept.texts[0].startsWith(QStringLiteral("编程记录没有保存：")));
  // Both complaints have to be in the one notice counted above: that the record is not kept, and
  // that the time limit is no number.
  EXPECT_TRUE(unkept.texts[0].contains(QLatin1String(record::kTimeoutSetting))) << unkept.texts[0].toStdString();

  settings.setValue(record::kUrlSetting, temp.path);
  settings.setValue(record::kTimeoutSetting, 30);
  test::RecordingSink quiet;
  // The keeper is a temporary too; it is destroyed only at the end of the full statement, so the
  // pointer the window holds stays valid during the press.
  WindowRun(Cases()[1], WindowRecord::FromSettings(settings, quiet).get()).press("Button1");
  EXPECT_TRUE(quiet.texts.isEmpty());
}

}  // namespace
}  // namespace pw
