// Batches on simulated radios, each port on its own thread: every row gets a
// line in the report, a failing radio does not stop the others, and a plan
// with a value no radio can take stops before any radio is touched.
#include <QFile>
#include <csignal>

#include "cli/programming_names.h"
#include "cli_fixture.h"
#include "link/messages.h"
#include "link/stop_request.h"
#include "programming/files/csv.h"

namespace pw::cli::test {
namespace {

class Batch : public CliTest {
 protected:
  Batch() {
    profile = File("shared.json", R"({"format": "pocwriter-profile", "version": 1,
        "main": {"ip": "10.1.2.3", "switch": "on"}, "apn": {"name": "cmnet", "password": "apnpw"}})");
  }
  // The report's lines after the header, split into cells.
  QList<QStringList> Report(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QStringList> rows;
    for (const CsvRecord& r : ParseCsv(DecodeCsvText(f.readAll()))) rows.append(r.fields);
    if (!rows.isEmpty()) rows.removeFirst();
    return rows;
  }
  QString profile;
};

TEST_F(Batch, EveryRadioIsProgrammedWithItsRowAndAFailingOneIsReported) {
  const QString plan = File("plan.csv", "account,password\n1001,pw1\n1002,pw2\n1003,pw3\n");
  radios["B"].setDealerPassword("999999");  // refuses the dealer password
  io.lines = {};

  EXPECT_EQ(Exec({"batch", plan, "--profile", profile, "--ports", "A,B,C", "--no-pause"}), kExitBatchFailed);

  const QList<QStringList> report = Report(Path("plan-report.csv"));
  ASSERT_EQ(report.size(), 3);
  // A row's message is the last page's: all went well, the last page said so.
  EXPECT_EQ(report[0].mid(0, 5), (QStringList{"1", "A", "ok", "成功", "APN设置: " + msg::kWriteOk}));
  EXPECT_EQ(report[1].mid(0, 5), (QStringList{"2", "B", "login-failed", "登录失败", "主设置: " + msg::kLoginFailed}));
  EXPECT_EQ(report[2].mid(0, 3), (QStringList{"3", "C", "ok"}));
  EXPECT_FALSE(report[0][5].isEmpty());

  // The radios hold their own rows' accounts; B kept its factory memory.
  EXPECT_EQ(radios["A"].memory().mid(0x20, 5), QByteArray("\x04" "1001"));
  EXPECT_EQ(radios["C"].memory().mid(0x20, 5), QByteArray("\x04" "1003"));
  EXPECT_EQ(radios["A"].memory().mid(0x50, 6), QByteArray("\x05" "cmnet"));
  EXPECT_EQ(radios["B"].memory().mid(0x20, 5), QByteArray(5, char(0xFF)));
  EXPECT_TRUE(io.stderrText.contains("2 台成功，1 台未成功")) << io.stderrText.toStdString();
}

// A radio that took the row's frames without acknowledging them holds settings
// nobody verified: the report says so, not that nothing happened.
TEST_F(Batch, ARowWrittenButNotVerifiedIsReportedAsSuch) {
  const QString plan = File("plan.csv", "account,password\n1001,pw1\n");
  radios["A"].faults().withholdWriteAck = true;
  EXPECT_EQ(Exec({"batch", plan, "--profile", profile, "--ports", "A", "--no-pause"}), kExitBatchFailed);
  const QList<QStringList> report = Report(Path("plan-report.csv"));
  ASSERT_EQ(report.size(), 1);
  EXPECT_EQ(report[0][2], "unverified");
  EXPECT_EQ(radios["A"].memory().mid(0x20, 5), QByteArray("\x04" "1001"));
}

TEST_F(Batch, MoreRowsThanPortsWaitForTheOperatorToSwapRadios) {
  const QString plan = File("plan.csv", "account,password\n1,p\n2,p\n3,p\n4,p\n5,p\n");
  io.lines = {""};  // swaps once, then input ends
  const QString report = Path("out.csv");

  EXPECT_EQ(Exec({"batch", plan, "--profile", profile, "--ports", "A,B", "--report", report}), kExitBatchFailed);

  ASSERT_EQ(io.prompts.size(), 2);
  EXPECT_TRUE(io.prompts[0].contains("第3–4行")) << io.prompts[0].toStdString();
  QStringList results;
  for (const QStringList& row : Report(report)) results.append(row[2]);
  EXPECT_EQ(results, (QStringList{"ok", "ok", "ok", "ok", "not-run"}));
  // Round two went to the same ports: the radios there now hold rows 3 and 4.
  EXPECT_EQ(radios["A"].memory().mid(0x20, 2), QByteArray("\x01" "3"));
  EXPECT_EQ(radios["B"].memory().mid(0x20, 2), QByteArray("\x01" "4"));
}

// Told to stop during row 1 on the one port (after its k-th frame): the row
// ends after that step, as the radio's state says, and the rows after it
// never begin; the report has every row.
TEST_F(Batch, AStopEndsTheRowInProgressAfterItsStepAndBeginsNoOther) {
  // Row 1 writes the main page (echo-off twice, login, write, read-back) and
  // then the APN page (echo-off twice, login, two writes, read-back).
  const struct {
    int frames;
    QString word;
    QString says;
  } cases[] = {
      {3, "interrupted", "没有写入任何设置"},
      {4, "unverified", "注意：设置可能已写入对讲机"},
      {5, "interrupted", "APN设置及以后各页没有写入"},
      {9, "unverified", "注意：设置可能已写入对讲机"},
      {11, "ok", msg::kWriteOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    Cli t;
    const QString shared = t.File("shared.json", R"({"format": "pocwriter-profile", "version": 1,
        "main": {"ip": "10.1.2.3", "switch": "on"}, "apn": {"name": "cmnet", "password": "apnpw"}})");
    const QString plan = t.File("plan.csv", "account,password\n1001,pw1\n1002,pw2\n1003,pw3\n");
    t.radios.afterSent = [&c](const QString&, int count) {
      if (count == c.frames) stop::Request(SIGINT);
    };
    EXPECT_EQ(t.Exec({"batch", plan, "--profile", shared, "--ports", "A", "--no-pause"}), kExitBatchFailed);
    EXPECT_EQ(t.radios.writes("A").size(), c.frames);
    EXPECT_TRUE(t.io.stderrText.contains("已中断：收到 Ctrl+C（SIGINT），没有结束的行见报告")) << t.io.stderrText.toStdString();

    const QList<QStringList> report = Report(t.Path("plan-report.csv"));
    ASSERT_EQ(report.size(), 3);
    EXPECT_EQ(report[0][2], c.word);
    EXPECT_TRUE(report[0][4].contains(c.says)) << report[0][4].toStdString();
    for (int row : {1, 2}) {
      EXPECT_EQ(report[row][2], "interrupted");
      EXPECT_EQ(report[row][3], "已中断");
      EXPECT_EQ(report[row][4], QStringLiteral("已中断：收到 Ctrl+C（SIGINT），没有开始"));
    }
  }
}

// Ports run side by side: the other port's row ends as its own radio's state
// says, and the rows of the next round never begin.
TEST_F(Batch, AStopOnOnePortEndsEveryRowWithALineInTheReport) {
  const QString plan = File("plan.csv", "account,password\n1,p\n2,p\n3,p\n4,p\n");
  radios.afterSent = [](const QString& port, int count) {
    if (port == "A" && count == 2) stop::Request(SIGTERM);
  };
  EXPECT_EQ(Exec({"batch", plan, "--profile", profile, "--ports", "A,B", "--no-pause"}), kExitBatchFailed);

  const QList<QStringList> report = Report(Path("plan-report.csv"));
  ASSERT_EQ(report.size(), 4);
  EXPECT_EQ(report[0][2], "interrupted");
  const QString b = report[1][2];
  EXPECT_TRUE(b == "ok" || b == "interrupted" || b == "unverified") << b.toStdString();
  // A row said to have written something sent a settings frame. (An
  // interrupted one may have too: its main page verified, the stop coming
  // before its APN page.)
  bool settingsSent = false;
  for (const QByteArray& frame : radios.writes("B"))
    if (frame.startsWith('W')) settingsSent = true;
  if (b != "interrupted") {
    EXPECT_TRUE(settingsSent) << b.toStdString();
  }
  for (int row : {2, 3}) EXPECT_EQ(report[row].mid(2, 3), (QStringList{"interrupted", "已中断", "已中断：收到 SIGTERM，没有开始"}));
}

// The signal ends the wait for the operator between rounds: the rows of the
// rounds left never begin, and say why.
TEST_F(Batch, AStopWhileTheOperatorIsAskedEndsTheBatch) {
  const QString plan = File("plan.csv", "account,password\n1,p\n2,p\n3,p\n");
  io.whileAsked = [] { stop::Request(SIGINT); };  // the read of the answer ends with nothing read
  EXPECT_EQ(Exec({"batch", plan, "--profile", profile, "--ports", "A"}), kExitBatchFailed);
  QStringList results;
  for (const QStringList& row : Report(Path("plan-report.csv"))) results.append(row[2]);
  EXPECT_EQ(results, (QStringList{"ok", "interrupted", "interrupted"}));
  EXPECT_EQ(io.prompts.size(), 1);
}

TEST_F(Batch, APlanWithAValueNoRadioCanTakeTouchesNoRadio) {
  const QString plan = File("plan.csv", "account,password\n1001,pw\n12345678901234567,pw\n");
  EXPECT_EQ(Exec({"batch", plan, "--profile", profile, "--ports", "A,B", "--no-pause"}), kExitRefused);
  EXPECT_TRUE(io.stderrText.contains("第2行（文件第3行，列 account）：主设置: 账号太长")) << io.stderrText.toStdString();
  EXPECT_TRUE(radios.writes("A").isEmpty());
  EXPECT_TRUE(radios.writes("B").isEmpty());
  EXPECT_FALSE(QFile::exists(Path("plan-report.csv")));
}

TEST_F(Batch, ProgressIsPlainLinesWithoutATerminalAndRedrawnLinesOnOne) {
  const QString plan = File("plan.csv", "account,password\n1,p\n2,p\n");
  EXPECT_EQ(Exec({"batch", plan, "--profile", profile, "--ports", "A,B", "--no-pause"}), kExitOk);
  EXPECT_FALSE(io.stderrText.contains("\x1b["));
  EXPECT_TRUE(io.stderrText.contains("A  第1行  开始")) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stderrText.contains("B  第2行  成功：")) << io.stderrText.toStdString();
  EXPECT_FALSE(io.stderrText.contains("登录")) << "frame-level steps are for live lines only";

  io.terminal = true;
  EXPECT_EQ(Exec({"batch", plan, "--profile", profile, "--ports", "A,B", "--no-pause"}), kExitOk);
  EXPECT_TRUE(io.stderrText.contains("\x1b[2A")) << "redraws the two port lines in place";
  EXPECT_TRUE(io.stderrText.contains("登录"));
}

#ifndef Q_OS_WIN  // access is in ACLs there, which the permission bits do not show
TEST_F(Batch, APlanWithPasswordsOthersCanReadIsWrittenAbout) {
  const QString plan = File("plan.csv", "account,password\n1,p\n");
  EXPECT_EQ(Exec({"batch", plan, "--profile", profile, "--ports", "A", "--no-pause"}), kExitOk);
  EXPECT_FALSE(io.stderrText.contains("警告"));
  QFile(plan).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
  EXPECT_EQ(Exec({"batch", plan, "--profile", profile, "--ports", "A", "--no-pause"}), kExitOk);
  EXPECT_TRUE(io.stderrText.contains("警告：计划文件")) << io.stderrText.toStdString();
}
#endif

TEST_F(Batch, AReportThatCannotBeWrittenStopsTheBatchBeforeAnyRadio) {
  const QString plan = File("plan.csv", "account,password\n1,p\n");
  EXPECT_EQ(Exec({"batch", plan, "--profile", profile, "--ports", "A", "--report", Path("no/such/dir/r.csv")}),
            kExitFileError);
  EXPECT_TRUE(radios.writes("A").isEmpty());
}

}  // namespace
}  // namespace pw::cli::test

namespace pw::cli::test {
namespace {

TEST_F(Batch, APlanThatIsWrongAnywhereTouchesNoRadioAndWritesNoFile) {
  struct Case {
    const char* what;
    QByteArray csv;
    QString mentions;
  };
  const Case cases[] = {
      {"an unterminated quote", "account,password\n1,p\n\"2,p\n3,p\n4,p\n", "第3行的引号"},
      {"two rows with one account", "account,password\n1001,p\n1002,p\n1001,q\n", "第1行与第3行的账号相同"},
      {"a GPS device ID shared through the profile",
       "gps-address,gps-port,device-id,terminal-id\n1.2.3.4,80,D1,T1\n1.2.3.4,80,D1,T2\n", "第1行与第2行的终端手机号"},
      {"a blank around a cell", "account,password\n1001, p\n", "列 password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cli t;
    const QString plan = t.File("plan.csv", c.csv);
    const QString shared = t.File("shared.json", R"({"format": "pocwriter-profile", "version": 2,
        "main": {"ip": "10.1.2.3", "switch": "on"}})");
    EXPECT_EQ(t.Exec({"batch", plan, "--profile", shared, "--ports", "A,B", "--no-pause", "--trace",
                      t.Path("trace.log")}),
              kExitRefused);
    EXPECT_TRUE(t.io.stderrText.contains(c.mentions)) << t.io.stderrText.toStdString();
    EXPECT_TRUE(t.radios.writes("A").isEmpty());
    EXPECT_TRUE(t.radios.writes("B").isEmpty());
    EXPECT_FALSE(QFile::exists(t.Path("plan-report.csv")));
    EXPECT_FALSE(QFile::exists(t.Path("trace.log")));
  }
}

}  // namespace
}  // namespace pw::cli::test
