// pocwriter-cli keeping the programming record: backups and restore, verify,
// one account per radio, history. The radios are simulated, on virtual time;
// the record is a real SQLite file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

#include "link/messages.h"
#include "record/cli_record_fixture.h"
#include "record/health.h"
#include "record/record.h"
#include "support/open_to_everyone.h"

namespace pw::cli::test {
namespace {

TEST_F(RecordCli, EveryExchangeIsRecordedWithABackupBeforeEachWrite) {
  ASSERT_EQ(WriteMain(kPort, "1001", "pw1"), kExitOk) << io.stderrText.toStdString();
  ASSERT_EQ(Exec({"read", "boot", "--port", kPort}), kExitOk) << io.stderrText.toStdString();

  const QList<record::Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[0].kind, record::Kind::Read);
  EXPECT_EQ(entries[0].page, QStringLiteral("boot"));
  EXPECT_EQ(entries[0].outcome, record::Outcome::Read);
  EXPECT_EQ(entries[1].kind, record::Kind::Write);
  EXPECT_EQ(entries[1].outcome, record::Outcome::Verified);
  EXPECT_EQ(entries[1].account, QStringLiteral("1001"));
  EXPECT_EQ(entries[1].values.value(QStringLiteral("ip")), QStringLiteral("10.0.0.1"));
  EXPECT_FALSE(entries[1].values.contains(QStringLiteral("password")));
  EXPECT_EQ(entries[1].port, kPort);
  EXPECT_EQ(entries[2].kind, record::Kind::Backup);
  EXPECT_EQ(entries[2].outcome, record::Outcome::Read);
  for (const record::Entry& e : entries) EXPECT_TRUE(e.secrets.isEmpty()) << "only when asked";

  // Without a record the write sends exactly what it sent before: no backup read.
  Cli plain;
  ASSERT_EQ(plain.Exec({"write", "main", "--port", kPort, "--ip", "10.0.0.1", "--account", "1001",
                        "--password-file", plain.File("pw", "pw1\n"), "--switch", "on"}),
            kExitOk);
  Cli off;
  off.io.recordPath = off.Path(QStringLiteral("history.sqlite"));
  off.io.recordSettings.insert(QStringLiteral("history/enabled"), QStringLiteral("false"));
  ASSERT_EQ(off.Exec({"write", "main", "--port", kPort, "--ip", "10.0.0.1", "--account", "1001",
                      "--password-file", off.File("pw", "pw1\n"), "--switch", "on"}),
            kExitOk);
  EXPECT_EQ(off.radios.writes(kPort), plain.radios.writes(kPort));
  EXPECT_FALSE(QFileInfo::exists(off.io.recordPath));

  // --no-backup: the write alone.
  Cli noBackup;
  noBackup.io.recordPath = noBackup.Path(QStringLiteral("history.sqlite"));
  ASSERT_EQ(noBackup.Exec({"write", "main", "--port", kPort, "--ip", "10.0.0.1", "--account", "1001",
                           "--password-file", noBackup.File("pw", "pw1\n"), "--switch", "on", "--no-backup"}),
            kExitOk);
  EXPECT_EQ(noBackup.radios.writes(kPort), plain.radios.writes(kPort));
}

TEST_F(RecordCli, AProfileAndABatchBackUpEachPageBeforeWritingIt) {
  Profile profile;
  profile.pages[page_name::kMain] = {{"ip", "10.0.0.1"}, {"account", "1001"}, {"password", "pw"}, {"switch", "on"}};
  profile.pages[page_name::kApn] = {{"name", "cmnet"}, {"password", "apnpw"}};
  profile.pages[page_name::kBoot] = {{"message1", "A"}, {"message2", "B"}};
  ASSERT_EQ(Exec({"write", "--profile", File("p.json", ProfileToJson(profile)), "--port", kPort}), kExitOk)
      << io.stderrText.toStdString();
  QStringList steps;
  for (const record::Entry& e : Entries()) steps.prepend(e.page + QLatin1Char(' ') + record::KindWord(e.kind));
  EXPECT_EQ(steps, (QStringList{"main backup", "main write", "apn backup", "apn write", "boot backup", "boot write"}));

  const QString plan = File("plan.csv", "account,ip,password,switch\n2001,10.0.0.1,a,on\n2002,10.0.0.2,b,on\n");
  ASSERT_EQ(Exec({"batch", plan, "--ports", kPort + "," + kOther, "--report", Path("r.csv"), "--no-pause"}), kExitOk)
      << io.stderrText.toStdString();
  record::Query row;
  row.port = kOther;
  QStringList other;
  for (const record::Entry& e : Entries(row)) other.prepend(record::KindWord(e.kind) + QLatin1Char(' ') + e.account);
  EXPECT_EQ(other, (QStringList{"backup ", "write 2002"}));

  const QString next = File("next.csv", "account,ip,password,switch\n2003,10.0.0.1,a,on\n2004,10.0.0.2,b,on\n");
  ASSERT_EQ(Exec({"batch", next, "--ports", kPort + "," + kOther, "--report", Path("r.csv"), "--no-pause",
                  "--no-backup"}),
            kExitOk)
      << io.stderrText.toStdString();
  EXPECT_EQ(Entries(row).first().kind, record::Kind::Write);
  EXPECT_EQ(Entries(row).at(1).kind, record::Kind::Write);
}

// The command line, the environment, the setting, then the file in the user's data folder.
TEST_F(RecordCli, TheRecordIsChosenByOptionThenEnvironmentThenSetting) {
  const QString option = Path("option.sqlite"), env = Path("env.sqlite"), setting = Path("setting.sqlite");
  io.recordSettings.insert("history/station", "柜台9");
  const struct {
    QStringList extra;
    bool withEnv, withSetting;
    QString expected;
  } cases[] = {{{"--history", option}, true, true, option},
               {{}, true, true, env},
               {{}, false, true, setting},
               {{}, false, false, io.recordPath}};
  for (const auto& c : cases) {
    io.env.remove("POCWRITER_HISTORY_URL");
    io.recordSettings.remove("history/url");
    if (c.withEnv) io.env.insert("POCWRITER_HISTORY_URL", env);
    if (c.withSetting) io.recordSettings.insert("history/url", setting);
    for (const QString& f : {option, env, setting, io.recordPath}) QFile::remove(f);
    ASSERT_EQ(Exec(QStringList{"read", "boot", "--port", kPort} + c.extra), kExitOk) << io.stderrText.toStdString();
    for (const QString& f : {option, env, setting, io.recordPath})
      EXPECT_EQ(QFileInfo::exists(f), f == c.expected) << f.toStdString();
  }
  EXPECT_EQ(Entries().first().station, QStringLiteral("柜台9"));
}

TEST_F(RecordCli, ABackupThenAMistakenWriteThenRestoreGivesTheRadioItsMemoryBack) {
  ASSERT_EQ(WriteMain(kPort, "1001", "good"), kExitOk) << io.stderrText.toStdString();
  ASSERT_EQ(Exec({"write", "boot", "--port", kPort, "--boot1", "欢迎", "--boot2", "使用"}), kExitOk);
  const QByteArray before = radios[kPort].memory();

  ASSERT_EQ(Exec({"write", "main", "--port", kPort, "--ip", "10.9.9.9", "--account", "6666", "--password-file",
                  File("bad", "bad\n"), "--switch", "off"}),
            kExitOk);
  ASSERT_NE(radios[kPort].memory(), before);

  record::Query backups;
  backups.withPasswords = true;
  QList<record::Entry> found = Entries(backups);
  ASSERT_GE(found.size(), 2);
  ASSERT_EQ(found[1].kind, record::Kind::Backup);
  EXPECT_EQ(found[1].account, QStringLiteral("1001"));
  EXPECT_EQ(found[1].secrets.value(QStringLiteral("password")), QStringLiteral("good"));

  ASSERT_EQ(Exec({"restore", QString::number(found[1].id), "--port", kPort}), kExitOk) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stderrText.contains(msg::kWriteOk)) << io.stderrText.toStdString();
  EXPECT_EQ(radios[kPort].memory().toHex(), before.toHex());

  // A write cannot be restored, and a record that does not exist is named.
  EXPECT_EQ(Exec({"restore", QString::number(found[0].id), "--port", kPort}), kExitRefused);
  EXPECT_EQ(Exec({"restore", "99999", "--port", kPort}), kExitRefused);
  EXPECT_TRUE(io.stderrText.contains("99999"));
}

TEST_F(RecordCli, VerifyComparesWithoutWritingAndNamesEachDifferingField) {
  ASSERT_EQ(WriteMain(kPort, "1001", "pw1"), kExitOk);
  Profile profile;
  profile.pages[page_name::kMain] = {{"ip", "10.0.0.1"}, {"account", "1001"}, {"password", "pw1"}, {"switch", "on"}};
  const QString same = File("same.json", ProfileToJson(profile));
  profile.pages[page_name::kMain].insert("ip", "10.0.0.2");
  profile.pages[page_name::kMain].insert("password", "xx");
  const QString other = File("other.json", ProfileToJson(profile));
  const int written = WriteFrames(radios.writes(kPort));

  EXPECT_EQ(Exec({"verify", "--profile", same, "--port", kPort}), kExitOk) << io.stderrText.toStdString();
  EXPECT_EQ(Exec({"verify", "--profile", other, "--port", kPort}), kExitDiffers) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains("IP地址")) << io.stdoutText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains("10.0.0.2")) << io.stdoutText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains("密码（password）：不同")) << io.stdoutText.toStdString();
  EXPECT_FALSE(io.stdoutText.contains("xx")) << "a password is named, never shown";
  EXPECT_FALSE(io.stdoutText.contains("账号")) << "only the fields that differ";
  EXPECT_EQ(WriteFrames(radios.writes(kPort)), written);
}

TEST_F(RecordCli, AnAccountOnAnotherRadioIsRefusedUnlessReuseIsAllowed) {
  ASSERT_EQ(WriteMain(kPort, "1001", "pw1"), kExitOk);
  // The same radio again: its backup shows it holds the account.
  ASSERT_EQ(WriteMain(kPort, "1001", "pw2"), kExitOk) << io.stderrText.toStdString();

  EXPECT_EQ(WriteMain(kOther, "1001", "pw1"), kExitRefused);
  EXPECT_TRUE(io.stderrText.contains("--allow-reuse")) << io.stderrText.toStdString();
  EXPECT_EQ(WriteFrames(radios.writes(kOther)), 0);
  EXPECT_EQ(Entries().first().outcome, record::Outcome::Refused);

  EXPECT_EQ(WriteMain(kOther, "1001", "pw1", {"--allow-reuse"}), kExitOk) << io.stderrText.toStdString();

  // A write that sent nothing gives its claim back.
  radios[QStringLiteral("/dev/ttyUSB2")].faults().silent = true;
  EXPECT_EQ(WriteMain(QStringLiteral("/dev/ttyUSB2"), "2002", "pw", {"--no-backup"}), kExitLoginFailed);
  EXPECT_EQ(WriteMain(kPort, "2002", "pw"), kExitOk) << io.stderrText.toStdString();
}

TEST_F(RecordCli, ABatchRowWhoseAccountIsTakenIsRefusedAndTheOthersGoOn) {
  ASSERT_EQ(WriteMain(QStringLiteral("/dev/ttyUSB9"), "1002", "pw"), kExitOk);
  const QString plan = File("plan.csv", "account,ip,password,switch\n1001,10.0.0.1,a,on\n1002,10.0.0.2,b,on\n");
  const QString report = Path("report.csv");
  EXPECT_EQ(Exec({"batch", plan, "--ports", kPort + "," + kOther, "--report", report, "--no-pause"}),
            kExitBatchFailed)
      << io.stderrText.toStdString();
  QFile f(report);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("1,%1,ok").arg(kPort))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("2,%1,refused").arg(kOther))) << text.toStdString();
  EXPECT_EQ(WriteFrames(radios.writes(kOther)), 0);
}

TEST_F(RecordCli, HistoryListsNewestFirstAndShowsPasswordsOnlyWhenAsked) {
  ASSERT_EQ(WriteMain(kPort, "1001", "secretpw"), kExitOk);
  ASSERT_EQ(WriteMain(kOther, "1002", "secretpw"), kExitOk);

  ASSERT_EQ(Exec({"history"}), kExitOk) << io.stderrText.toStdString();
  QStringList lines = io.stdoutText.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4);
  // Read by the dealer: Chinese words; the CSV and JSON keep the record's words for scripts.
  EXPECT_TRUE(lines[0].contains("1002") && lines[0].contains("写入 已校验")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].contains("备份 已读取")) << lines[1].toStdString();
  for (const char* english : {"write", "backup", "verified"}) EXPECT_FALSE(io.stdoutText.contains(english)) << english;
  EXPECT_FALSE(io.stdoutText.contains("secretpw"));

  ASSERT_EQ(Exec({"history", "--account", "1001", "--csv"}), kExitOk);
  lines = io.stdoutText.split("\r\n", Qt::SkipEmptyParts);
  // The header and the write: the backup before it found a new radio without an account.
  EXPECT_EQ(lines.size(), 2) << io.stdoutText.toStdString();
  EXPECT_TRUE(lines[1].contains(",write,verified,")) << lines[1].toStdString();
  EXPECT_FALSE(io.stdoutText.contains("secretpw"));

  const int restricted = io.restrictCalls;
  ASSERT_EQ(Exec({"history", "--port", kOther, "--json", "--with-passwords"}), kExitOk);
  EXPECT_GT(io.restrictCalls, restricted);
  EXPECT_FALSE(io.stdoutText.contains(kPort));
  EXPECT_TRUE(io.stdoutText.contains("\"outcome\": \"verified\"")) << io.stdoutText.toStdString();

  EXPECT_EQ(Exec({"history", "--since", "yesterday"}), kExitUsage);
  ASSERT_EQ(Exec({"history", "--purge-before", QDate::currentDate().addDays(1).toString(Qt::ISODate)}), kExitOk);
  EXPECT_TRUE(Entries().isEmpty());
}

// The hint names --no-backup only where it would have helped: the radio
// answered the login, and the read itself failed.
TEST_F(RecordCli, ABackupThatFailsLeavesTheRadioUnwrittenAndSaysWhyOnlyWhenTheReadFailed) {
  const QString hint = QStringLiteral("写入前的备份读取没有成功");
  const struct {
    const char* what;
    std::function<void(Cli&)> arrange;
    int code;
    bool hinted;
  } cases[] = {
      {"a read reply of the wrong length", [](Cli& t) { t.radios[kPort].faults().readLengthDelta = 2; },
       kExitReadFailed, true},
      {"no radio on the cable", [](Cli& t) { t.radios[kPort].faults().silent = true; }, kExitLoginFailed, false},
      {"a dealer password the radio refuses", [](Cli& t) { t.io.setting = QStringLiteral("000000"); },
       kExitLoginFailed, false},
      {"a port that would not open", [](Cli& t) { t.radios.openErrors[kPort] = QStringLiteral("串口不存在"); },
       kExitPortError, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cli t;
    t.io.recordPath = t.Path(QStringLiteral("history.sqlite"));
    c.arrange(t);
    EXPECT_EQ(t.Exec({"write", "boot", "--port", kPort, "--boot1", "A", "--boot2", "B"}), c.code);
    EXPECT_EQ(t.io.stderrText.contains(hint), c.hinted) << t.io.stderrText.toStdString();
    EXPECT_EQ(WriteFrames(t.radios.writes(kPort)), 0);
  }
}

TEST_F(RecordCli, AUrlWithAPasswordIsRefusedBeforeAnythingIsSent) {
  EXPECT_EQ(WriteMain(kPort, "1001", "pw1", {"--history", "postgresql://u:pw@db/x"}), kExitUsage);
  EXPECT_TRUE(io.stderrText.contains(".pgpass")) << io.stderrText.toStdString();
  io.env.insert(QStringLiteral("POCWRITER_HISTORY_URL"), QStringLiteral("postgresql://u:pw@db/x"));
  EXPECT_EQ(WriteMain(kPort, "1001", "pw1"), kExitRefused);
  EXPECT_TRUE(radios.writes(kPort).isEmpty());
}

// doctor's part on the record: what it found there, up to the next part.
QString RecordPart(const QString& out) {
  const int start = out.indexOf(QStringLiteral("\n编程记录\n"));
  if (start < 0) return QString();
  const int end = out.indexOf(QStringLiteral("\n\n"), start + 1);
  return out.mid(start + 1, end < 0 ? -1 : end - start - 1);
}

// doctor looks at the record the other commands would keep, and changes nothing.
TEST_F(RecordCli, DoctorReportsTheRecordsProblemsWithTheirFixes) {
  const QString path = io.recordPath;
  ASSERT_EQ(Exec({"doctor"}), io.stdoutText.contains(QStringLiteral("[问题]")) ? kExitSetupProblems : kExitOk);
  EXPECT_TRUE(RecordPart(io.stdoutText).contains(QStringLiteral("还不存在"))) << io.stdoutText.toStdString();
  EXPECT_FALSE(RecordPart(io.stdoutText).contains(QStringLiteral("[问题]")));
  EXPECT_FALSE(QFileInfo::exists(path)) << "not made by looking";

  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<record::Store>>(record::OpenStore(record::SqliteLocation(path))));
  Exec({"doctor"});
  EXPECT_TRUE(RecordPart(io.stdoutText).contains(QStringLiteral("[正常] 编程记录 %1 可以打开").arg(path)))
      << io.stdoutText.toStdString();
  EXPECT_FALSE(RecordPart(io.stdoutText).contains(QStringLiteral("[问题]")));

  struct Case {
    const char* what;
    std::function<void()> spoil;
    QString said, fix;
  };
  const QString sqlitePath = path;
  const Case cases[] = {
      {"readable by others",
       [&] { ASSERT_TRUE(pw::test::OpenToEveryone(sqlitePath)); },
#ifdef Q_OS_WIN
       QStringLiteral("其他用户也能读取"), QStringLiteral("icacls \"%1\" /inheritance:r").arg(QDir::toNativeSeparators(path))},
#else
       QStringLiteral("其他用户也能读取"), QStringLiteral("chmod 600 \"%1\"").arg(path)},
#endif
      {"written by a newer program",
       [&] {
         {
           QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("doctor-newer"));
           db.setDatabaseName(sqlitePath);
           ASSERT_TRUE(db.open());
           QSqlQuery q(db);
           ASSERT_TRUE(q.exec(QStringLiteral("UPDATE pw_schema SET version = %1").arg(record::kSchemaVersion + 1)));
         }
         QSqlDatabase::removeDatabase(QStringLiteral("doctor-newer"));
       },
       QStringLiteral("较新版本"), QStringLiteral("升级")},
      {"a log grown large",
       [&] {
         QFile wal(sqlitePath + QStringLiteral("-wal"));
         ASSERT_TRUE(wal.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
         ASSERT_TRUE(wal.resize(record::kLargeLogBytes + 1));
       },
       QStringLiteral("日志文件"), QStringLiteral("退出所有使用这份记录的 pocwriter 程序")},
  };
  const QByteArray good = [&] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  for (const Case& c : cases) {
    c.spoil();
    const auto permissions = QFile::permissions(path);
    const QByteArray before = [&] {
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_EQ(Exec({"doctor"}), kExitSetupProblems) << c.what;
    const QString part = RecordPart(io.stdoutText);
    EXPECT_TRUE(part.contains(QStringLiteral("[问题]")) && part.contains(c.said)) << c.what << "\n"
                                                                                << part.toStdString();
    EXPECT_TRUE(part.contains(c.fix)) << c.what << "\n" << part.toStdString();
    EXPECT_EQ(QFile::permissions(path), permissions) << c.what << ": looked at only";
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << c.what << ": looked at only";
    // Put right again for the next case.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile restore(path);
    ASSERT_TRUE(restore.open(QIODevice::WriteOnly | QIODevice::Truncate));
    restore.write(good);
    restore.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
}

}  // namespace
}  // namespace pw::cli::test
