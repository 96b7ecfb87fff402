// pocwriter-cli when the programming record is out of reach (a folder that
// cannot be made, a damaged file, a server that is down) or fails midway (a
// full disk): a write that needs it, to check its account or keep its
// backup, is refused before anything is sent; what needs no record goes on
// and ends with exit 13.
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "link/messages.h"
#include "record/cli_record_fixture.h"
#include "record/pg_server.h"

namespace pw::cli::test {
namespace {

// A record as each outage leaves it, set up on a fresh program.
struct Outage {
  const char* name;
  std::function<void(Cli&)> arrange;
};

std::vector<Outage> Outages() {
  return {
      {"a folder that cannot be made",
       [](Cli& t) {
         t.File(QStringLiteral("blocked"), "x");
         t.io.recordPath = t.Path(QStringLiteral("blocked/history.sqlite"));
       }},
      {"a damaged file",
       [](Cli& t) { t.io.recordPath = t.File(QStringLiteral("history.sqlite"), QByteArray(8192, '\x5a')); }},
      {"a PostgreSQL server that is down",
       [](Cli& t) {
         QString error;
         record::test::PgServer* server = record::test::PgServer::Instance(&error);
         ASSERT_NE(server, nullptr) << error.toStdString();
         const QString url = server->createDatabase(&error);
         ASSERT_TRUE(error.isEmpty()) << error.toStdString();
         // The same database, where its server's socket is gone.
         QDir(t.dir.path()).mkdir(QStringLiteral("no-server"));
         t.io.env.insert(QStringLiteral("POCWRITER_HISTORY_URL"),
                         QString(url).replace(server->socketDir(), t.Path(QStringLiteral("no-server"))));
       }},
  };
}

QStringList WriteMain(Cli& t, const QString& port, const QString& account, const QStringList& extra = {}) {
  return QStringList{"write", "main", "--port", port, "--ip", "10.0.0.1", "--account", account,
                     "--password-file", t.File("pw", "pw\n"), "--switch", "on"} +
         extra;
}

QStringList WriteBoot(const QStringList& extra = {}) {
  return QStringList{"write", "boot", "--port", kPort, "--boot1", "A", "--boot2", "B"} + extra;
}

QStringList Batch(Cli& t, const QStringList& extra = {}) {
  const QString plan = t.File("plan.csv", "account,ip,password,switch\n2001,10.0.0.1,a,on\n2002,10.0.0.2,b,on\n");
  return QStringList{"batch", plan, "--ports", kPort + "," + kOther, "--report", t.Path("r.csv"), "--no-pause"} +
         extra;
}

TEST(RecordOutage, WritesThatNeedTheRecordAreRefusedBeforeAnythingIsSentTheRestGoOn) {
  const struct {
    const char* what;
    std::function<QStringList(Cli&)> args;
    bool goesOn;
    QStringList named;     // the ways out the refusal names
    QStringList unnamed;   // and those it must not
  } commands[] = {
      {"an account, backed up", [](Cli& t) { return WriteMain(t, kPort, "1001"); }, false,
       {"--allow-reuse", "--no-backup", "history/enabled=false"}, {}},
      {"an account, no backup", [](Cli& t) { return WriteMain(t, kPort, "1001", {"--no-backup"}); }, false,
       {"--allow-reuse", "history/enabled=false"}, {"--no-backup"}},
      {"no account, backed up", [](Cli&) { return WriteBoot(); }, false, {"--no-backup"}, {"--allow-reuse"}},
      {"a batch with accounts", [](Cli& t) { return Batch(t); }, false, {"--allow-reuse", "计划未执行"}, {}},
      {"no account, no backup", [](Cli&) { return WriteBoot({"--no-backup"}); }, true, {}, {}},
      {"an account the user will not have checked",
       [](Cli& t) { return WriteMain(t, kPort, "1001", {"--no-backup", "--allow-reuse"}); }, true, {}, {}},
      {"a batch that asks for no checks", [](Cli& t) { return Batch(t, {"--no-backup", "--allow-reuse"}); }, true,
       {}, {}},
      {"a read", [](Cli&) { return QStringList{"read", "boot", "--port", kPort}; }, true, {}, {}},
  };
  for (const Outage& outage : Outages()) {
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(outage.name) + ": " + c.what);
      Cli t;
      outage.arrange(t);
      EXPECT_EQ(t.Exec(c.args(t)), kExitNotRecorded) << t.io.stderrText.toStdString();
      const QString said = t.io.stderrText;
      if (c.goesOn) {
        EXPECT_FALSE(t.radios.writes(kPort).isEmpty());
        EXPECT_EQ(said.count(QStringLiteral("编程记录没有保存")), 1) << said.toStdString();
        continue;
      }
      EXPECT_TRUE(t.radios.writes(kPort).isEmpty()) << "not even the backup read";
      EXPECT_TRUE(t.radios.writes(kOther).isEmpty());
      EXPECT_TRUE(said.contains(QStringLiteral("编程记录不可用"))) << said.toStdString();
      for (const QString& way : c.named) EXPECT_TRUE(said.contains(way)) << way.toStdString() << said.toStdString();
      for (const QString& way : c.unnamed) EXPECT_FALSE(said.contains(way)) << way.toStdString();
    }
  }
}

// A record made fine and then failing statement by statement, as a full
// disk fails them: a trigger refuses the table's inserts.
class FailingRecord : public RecordCli {
 protected:
  void Fail(const QString& table) {
    Sql(QStringLiteral("CREATE TRIGGER full_%1 BEFORE INSERT ON %1 BEGIN "
                       "SELECT RAISE(FAIL, 'database or disk is full'); END")
            .arg(table));
  }

 private:
  void Sql(const QString& statement) {
    ASSERT_TRUE(Open()) << "the record exists";
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
      db.setDatabaseName(io.recordPath);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
  }
};

TEST_F(FailingRecord, ABackupThatCannotBeStoredStopsTheWrite) {
  Fail(QStringLiteral("pw_entries"));
  EXPECT_EQ(WriteMain(kPort, "1001", "pw"), kExitNotRecorded);
  EXPECT_EQ(WriteFrames(radios.writes(kPort)), 0);
  EXPECT_FALSE(radios.writes(kPort).isEmpty()) << "the backup was read";
  EXPECT_TRUE(io.stderrText.contains(QStringLiteral("备份没有存入编程记录"))) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stderrText.contains(QStringLiteral("--no-backup"))) << io.stderrText.toStdString();
  EXPECT_TRUE(Claims("1001").isEmpty());

  // Without a backup the write goes on, its account checked; the entry lost is said.
  EXPECT_EQ(WriteMain(kPort, "1001", "pw", {"--no-backup"}), kExitNotRecorded);
  EXPECT_TRUE(io.stderrText.contains(msg::kWriteOk)) << io.stderrText.toStdString();
  ASSERT_EQ(Claims("1001").size(), 1);
  EXPECT_EQ(Claims("1001")[0].state, record::ClaimState::Verified);
}

TEST_F(FailingRecord, AnAccountThatCannotBeClaimedIsNotWrittenUnlessReuseIsAllowed) {
  ASSERT_EQ(WriteMain(kPort, "1001", "pw"), kExitOk) << io.stderrText.toStdString();
  ASSERT_EQ(WriteMain(kPort, "6666", "pw"), kExitOk) << io.stderrText.toStdString();
  const qint64 backup = Entries().at(1).id;  // the radio with 1001, read before 6666 went in
  const int written = WriteFrames(radios.writes(kPort));
  Fail(QStringLiteral("pw_claims"));

  EXPECT_EQ(WriteMain(kOther, "2002", "pw"), kExitNotRecorded);
  EXPECT_TRUE(io.stderrText.contains(QStringLiteral("--allow-reuse"))) << io.stderrText.toStdString();
  EXPECT_EQ(WriteFrames(radios.writes(kOther)), 0);
  EXPECT_EQ(Exec({"restore", QString::number(backup), "--port", kPort}), kExitNotRecorded)
      << io.stderrText.toStdString();
  EXPECT_EQ(WriteFrames(radios.writes(kPort)), written);

  EXPECT_EQ(WriteMain(kOther, "2002", "pw", {"--allow-reuse"}), kExitNotRecorded);
  EXPECT_TRUE(io.stderrText.contains(msg::kWriteOk)) << io.stderrText.toStdString();
}

TEST_F(RecordCli, TheRecordsTimeLimitIsAWholeNumberOfSecondsOrTheCommandIsRefused) {
  for (const char* bad : {"abc", "0", "601", "1.5", "-3", "10s"}) {
    SCOPED_TRACE(bad);
    io.recordSettings.insert(QLatin1String(record::kTimeoutSetting), QString::fromLatin1(bad));
    EXPECT_EQ(WriteMain(kPort, "1001", "pw"), kExitRefused);
    EXPECT_TRUE(io.stderrText.contains(QLatin1String(record::kTimeoutSetting))) << io.stderrText.toStdString();
    EXPECT_TRUE(radios.writes(kPort).isEmpty());
  }
  for (const char* good : {"1", " 30 ", "600", ""}) {
    io.recordSettings.insert(QLatin1String(record::kTimeoutSetting), QString::fromLatin1(good));
    EXPECT_EQ(Exec({"read", "boot", "--port", kPort}), kExitOk) << good << io.stderrText.toStdString();
  }
}

// A shared record whose server stops answering in the middle of a write (a
// hung machine: connections are taken, nobody answers): the write waits no
// longer than the record's time limit, and writes nothing over a backup it
// could not keep.
TEST_F(RecordCli, AServerThatStopsAnsweringCostsTheTimeLimitAndTheWriteIsNotSent) {
  QString error;
  record::test::PgServer* server = record::test::PgServer::Instance(&error);
  ASSERT_NE(server, nullptr) << error.toStdString();
  const QString url = server->createDatabase(&error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  io.env.insert(QStringLiteral("POCWRITER_HISTORY_URL"), url);
  io.recordSettings.insert(QLatin1String(record::kTimeoutSetting), QStringLiteral("1"));
  bool frozen = false;
  // The record was opened; the radio has had the backup read's first frame.
  radios.afterSent = [&](const QString&, int count) {
    if (count == 1 && !frozen) frozen = server->freeze(&error);
  };
  const int code = WriteMain(kPort, "1001", "pw");
  radios.afterSent = nullptr;
  server->thaw();
  ASSERT_TRUE(frozen) << error.toStdString();
  EXPECT_EQ(code, kExitNotRecorded) << io.stderrText.toStdString();
  EXPECT_EQ(WriteFrames(radios.writes(kPort)), 0) << "nothing written over a backup not kept";
  EXPECT_TRUE(io.stderrText.contains(QStringLiteral("1 秒"))) << io.stderrText.toStdString();
  EXPECT_FALSE(io.stderrText.contains(QStringLiteral("QSql"))) << io.stderrText.toStdString();
}

}  // namespace
}  // namespace pw::cli::test
