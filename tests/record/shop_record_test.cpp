// A shop's shared record on the test's own PostgreSQL server, set up by its
// administrator (record setup): a station connecting with the station's
// role writes, lists the history, is refused an account another radio holds
// and restores a backup, and the database refuses it everything else; no
// table holds a password in the clear; a station without the shop's key
// still writes and refuses accounts, and shows the passwords as unavailable.
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "cli_record_fixture.h"
#include "record/pg_server.h"
#include "record/record_setup.h"
#include "record/seal.h"
#include "record/sql_schema.h"

namespace pw::cli::test {
namespace {

using record::test::PgServer;

const QString kStationPassword = QStringLiteral("station-pw-7");

// The station role's password beside the test user's, where libpq looks:
// as a shop's station keeps its own in ~/.pgpass.
bool GiveStationAPassword(PgServer& server, QString* error) {
  static bool given = false;
  if (given) return true;
  static QTemporaryDir dir;
  QFile old(qEnvironmentVariable("PGPASSFILE"));
  QByteArray lines = old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
  lines += QStringLiteral("*:*:*:%1:%2\n").arg(server.stationRole(), kStationPassword).toUtf8();
  const QString path = dir.filePath(QStringLiteral("pgpass"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      file.write(lines) != lines.size()) {
    *error = QStringLiteral("cannot write %1").arg(path);
    return false;
  }
  file.close();
  qputenv("PGPASSFILE", QFile::encodeName(path));
  given = true;
  return true;
}

// Statements on the record as `user` (the fixture's superuser, or the
// station's role): each one's error, empty where it ran.
QStringList RunAs(const record::Location& where, const QString& user, const QStringList& statements) {
  const QString name = QStringLiteral("pw-test-shop");
  QStringList errors;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(where.host);
    db.setPort(where.port);
    db.setUserName(user);
    db.setDatabaseName(where.database);
    if (!db.open()) return {db.lastError().text()};
    for (const QString& s : statements) {
      QSqlQuery q(db);
      errors << (q.exec(s) ? QString() : q.lastError().nativeErrorCode() + QLatin1Char(' ') + q.lastError().text());
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return errors;
}

// Every row of every table of the record as text, as a dump would hold it.
QString EveryRow(const record::Location& where, const QString& user) {
  const QString name = QStringLiteral("pw-test-dump");
  QString text;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(where.host);
    db.setPort(where.port);
    db.setUserName(user);
    db.setDatabaseName(where.database);
    if (db.open()) {
      QSqlQuery tables(db);
      tables.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public'"));
      QStringList names;
      while (tables.next()) names << tables.value(0).toString();
      for (const QString& table : names) {
        QSqlQuery rows(db);
        rows.exec(QStringLiteral("SELECT t::text FROM %1 t").arg(table));
        while (rows.next()) text += table + QStringLiteral(": ") + rows.value(0).toString() + QLatin1Char('\n');
      }
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return text;
}

class ShopRecord : public RecordCli {
 protected:
  void SetUp() override {
    RecordCli::SetUp();
    QString error;
    server = PgServer::Instance(&error);
    ASSERT_NE(server, nullptr) << error.toStdString();
    ASSERT_TRUE(record::SealingAvailable());
    const QString url = server->createDatabase(&error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    where = std::get<record::Location>(record::ParseLocation(url));
    ASSERT_EQ(RunAs(where, server->user(),
                  {QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(server->stationRole(), kStationPassword)}),
              QStringList{QString()});
    ASSERT_TRUE(GiveStationAPassword(*server, &error)) << error.toStdString();
    // Every command of this station connects as the station's role.
    QString stationUrl = url;
    stationUrl.replace(server->user() + QLatin1Char('@'), server->stationRole() + QLatin1Char('@'));
    io.recordSettings.insert(QStringLiteral("history/url"), stationUrl);
    io.env.insert(QStringLiteral("POCWRITER_KEY_FILE"), server->keyFile());
  }

  // The backups of the record, newest first, as its administrator sees them.
  QList<record::Entry> Backups() {
    record::OpenOptions options;
    options.keyFile = server->keyFile();
    auto opened = record::OpenStore(where, options);
    if (auto* e = std::get_if<record::StoreError>(&opened)) {
      ADD_FAILURE() << e->message.toStdString();
      return {};
    }
    record::Query all;
    all.withPasswords = true;
    auto found = std::get<std::unique_ptr<record::Store>>(opened)->find(all);
    if (auto* e = std::get_if<record::StoreError>(&found)) {
      ADD_FAILURE() << e->message.toStdString();
      return {};
    }
    QList<record::Entry> out;
    for (const record::Entry& e : std::get<QList<record::Entry>>(found))
      if (e.kind == record::Kind::Backup) out << e;
    return out;
  }

  PgServer* server = nullptr;
  record::Location where;
};

TEST_F(ShopRecord, AStationWritesListsRefusesAnAccountTwiceAndRestoresThroughItsRole) {
  ASSERT_EQ(WriteMain(kPort, "1001", "PwFirst1"), kExitOk) << io.stderrText.toStdString();
  const QByteArray first = radios[kPort].memory();
  ASSERT_EQ(WriteMain(kPort, "1002", "PwSecond2"), kExitOk) << io.stderrText.toStdString();

  // Another radio is refused the account this one holds.
  const int before = WriteFrames(radios.writes(kOther));
  EXPECT_EQ(WriteMain(kOther, "1002", "PwOther3"), kExitRefused) << io.stderrText.toStdString();
  EXPECT_EQ(WriteFrames(radios.writes(kOther)), before);

  ASSERT_EQ(Exec({"history"}), kExitOk) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains("账号=1001")) << io.stdoutText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains("账号=1002")) << io.stdoutText.toStdString();
  ASSERT_EQ(Exec({"history", "--with-passwords", "--account", "1001"}), kExitOk) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains("password=PwFirst1")) << io.stdoutText.toStdString();

  // The backup the second write read holds what the radio had: written back, it has it again.
  qint64 heldFirst = 0;
  for (const record::Entry& e : Backups())
    if (e.account == QStringLiteral("1001")) heldFirst = e.id;
  ASSERT_NE(heldFirst, 0);
  ASSERT_EQ(Exec({"restore", QString::number(heldFirst), "--port", kPort}), kExitOk)
      << io.stderrText.toStdString();
  EXPECT_EQ(radios[kPort].memory().toHex(), first.toHex());
}

// The station's role is refused every statement that would change the
// history, give up "no account twice", or change a table; what it did
// before stays as it was.
TEST_F(ShopRecord, TheStationsRoleMayNotChangeOrDeleteTheHistoryNorClaimsNorTables) {
  ASSERT_EQ(WriteMain(kPort, "1001", "PwFirst1"), kExitOk) << io.stderrText.toStdString();
  const QString dump = EveryRow(where, server->user());
  const QStringList refused{
      QStringLiteral("DELETE FROM pw_entries"),
      QStringLiteral("UPDATE pw_entries SET message = 'x'"),
      QStringLiteral("TRUNCATE pw_entries"),
      QStringLiteral("INSERT INTO pw_entries (id, time, station, os_user, port, usb_vendor, usb_product, "
                     "serial_number, location, page, kind, outcome, message, account, field_values, secrets) "
                     "VALUES (999, '', '', '', '', '', '', '', '', 'main', 'write', 'verified', '', '9', '{}', '{}')"),
      QStringLiteral("DELETE FROM pw_claims"),
      QStringLiteral("UPDATE pw_claims SET state = 'pending'"),
      QStringLiteral("INSERT INTO pw_claims (account, station, port, usb_vendor, usb_product, serial_number, "
                     "location, time, token) VALUES ('2', '', '', '', '', '', '', '', 't')"),
      QStringLiteral("DELETE FROM pw_rows"),
      QStringLiteral("UPDATE pw_keys SET public_key = 'x'"),
      QStringLiteral("DELETE FROM pw_schema"),
      QStringLiteral("DROP TABLE pw_claims"),
      QStringLiteral("ALTER TABLE pw_entries ADD COLUMN note TEXT"),
      QStringLiteral("ALTER TABLE pw_entries DROP CONSTRAINT pw_entries_sealed"),
      QStringLiteral("CREATE TABLE pw_other (x INTEGER)"),
      QStringLiteral("CREATE TEMPORARY TABLE pw_scratch (x INTEGER)"),
      QStringLiteral("CREATE FUNCTION pw_claim(text) RETURNS boolean LANGUAGE sql AS 'SELECT true'"),
      QStringLiteral("ALTER FUNCTION pw_release_claim(text, text) OWNER TO CURRENT_USER"),
  };
  const QStringList errors = RunAs(where, server->stationRole(), refused);
  ASSERT_EQ(errors.size(), refused.size());
  // Refused for want of the right (SQLSTATE 42501), not for a mistake in the statement.
  for (int i = 0; i < refused.size(); ++i)
    EXPECT_TRUE(errors[i].startsWith(QLatin1String(record::sql::kNoRight)))
        << refused[i].toStdString() << ": " << (errors[i].isEmpty() ? "ran" : errors[i].toStdString());
  // A claim is given up only by its own token, as the program gives it up.
  EXPECT_EQ(RunAs(where, server->stationRole(), {QStringLiteral("SELECT pw_release_claim('1001', 'not-its-token')")}),
            QStringList{QString()});
  EXPECT_EQ(EveryRow(where, server->user()), dump);
  EXPECT_EQ(WriteMain(kOther, "1001", "PwOther3"), kExitRefused) << "no account twice still holds";
}

// A row of an order is taken, held and freed through the station's role, as
// the stations on one order share it out; only by its claim's token.
TEST_F(ShopRecord, TheStationsRoleTakesUpdatesAndReleasesRowsByTheirToken) {
  record::Location station = where;
  station.user = server->stationRole();
  auto opened = record::OpenStore(station);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<record::Store>>(opened))
      << std::get<record::StoreError>(opened).message.toStdString();
  record::Store& store = *std::get<std::unique_ptr<record::Store>>(opened);
  record::RowClaim row;
  row.order = QStringLiteral("/orders/客户A.csv");
  row.row = 1;
  row.account = QStringLiteral("5001");
  row.station = QStringLiteral("柜台1");
  row.token = QStringLiteral("tok-1");
  row.time = QDateTime::currentDateTimeUtc();
  EXPECT_TRUE(std::get<bool>(store.takeRow(row)));
  EXPECT_FALSE(std::get<bool>(store.takeRow(row))) << "taken once";
  record::RowClaim held = row;
  held.hold = record::RowHold::Pending;
  held.token = QStringLiteral("tok-2");
  EXPECT_FALSE(std::get<bool>(store.updateRow(held, QStringLiteral("not-its-token"))));
  EXPECT_TRUE(std::get<bool>(store.updateRow(held, row.token)));
  EXPECT_FALSE(std::get<bool>(store.releaseRow(row.order, row.row, row.token)));
  EXPECT_TRUE(std::get<bool>(store.releaseRow(row.order, row.row, held.token)));
  EXPECT_TRUE(std::get<QList<record::RowClaim>>(store.rows(row.order)).isEmpty());
  record::RowClaim unknown = row;
  unknown.row = 0;
  EXPECT_TRUE(std::holds_alternative<record::StoreError>(store.takeRow(unknown))) << "no row 0";
  // History is the administrator's to purge.
  EXPECT_TRUE(std::holds_alternative<record::StoreError>(store.purgeBefore(QDateTime::currentDateTimeUtc())));
}

// Neither a write nor a restore's backup leaves a password in any table;
// a station without the shop's key writes and is refused accounts all the
// same, lists the passwords as unavailable and restores nothing.
// (Passwords of capitals and digits long enough that no sealed text, token
// or time holds one by chance.)
TEST_F(ShopRecord, NoTableHoldsAPasswordAndAStationWithoutTheKeyStillKeepsTheRecord) {
  ASSERT_EQ(WriteMain(kPort, "1001", "QZfirstXW41"), kExitOk) << io.stderrText.toStdString();
  ASSERT_EQ(WriteMain(kPort, "1002", "QZsecondXW52"), kExitOk) << io.stderrText.toStdString();

  io.env.insert(QStringLiteral("POCWRITER_KEY_FILE"), Path(QStringLiteral("no-such.key")));
  ASSERT_EQ(WriteMain(kPort, "1003", "QZthirdXW63"), kExitOk) << io.stderrText.toStdString();
  EXPECT_EQ(WriteMain(kOther, "1003", "QZotherXW74"), kExitRefused);
  ASSERT_EQ(Exec({"history", "--with-passwords", "--account", "1001"}), kExitOk) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains("密码不可用")) << io.stdoutText.toStdString();
  EXPECT_FALSE(io.stdoutText.contains("QZfirstXW41")) << io.stdoutText.toStdString();
  qint64 heldFirst = 0;
  for (const record::Entry& e : Backups())
    if (e.account == QStringLiteral("1001")) heldFirst = e.id;
  ASSERT_NE(heldFirst, 0);
  const int sent = WriteFrames(radios.writes(kPort));
  EXPECT_EQ(Exec({"restore", QString::number(heldFirst), "--port", kPort}), kExitRefused);
  EXPECT_TRUE(io.stderrText.contains("店铺密钥")) << io.stderrText.toStdString();
  EXPECT_EQ(WriteFrames(radios.writes(kPort)), sent) << "nothing sent";

  // The key opens what the keyless station sealed.
  QStringList held;
  for (const record::Entry& e : Backups()) held << e.secrets.value(QStringLiteral("password"));
  EXPECT_TRUE(held.contains(QStringLiteral("QZsecondXW52"))) << held.join(' ').toStdString();

  const QString dump = EveryRow(where, server->user());
  ASSERT_TRUE(dump.contains("pw_entries")) << dump.toStdString();
  for (const char* password : {"QZfirstXW41", "QZsecondXW52", "QZthirdXW63"})
    EXPECT_FALSE(dump.contains(QLatin1String(password))) << password << " in " << dump.toStdString();
}

// An older program's record, made as the shop made it before: one role,
// which every station used, owning the database and its tables, the
// passwords in the clear. A station says what to run and writes nothing;
// the administrator's set-up upgrades it, takes the database and the tables
// from that role (now the stations' role) and seals what it held.
TEST_F(ShopRecord, AnOlderRecordIsUpgradedByTheAdministratorAndItsPasswordsSealed) {
  QString error;
  const QString url = server->createEmptyDatabase(&error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  where = std::get<record::Location>(record::ParseLocation(url));
  ASSERT_EQ(RunAs(where, server->user(),
                  {QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(where.database, server->stationRole())}),
            QStringList{QString()});
  QStringList older = record::sql::SchemaStep(1, record::Location::Engine::PostgreSQL);
  older.prepend(QStringLiteral("CREATE TABLE pw_schema (version INTEGER NOT NULL)"));
  for (int step = 2; step <= 6; ++step) older += record::sql::SchemaStep(step, record::Location::Engine::PostgreSQL);
  older << QStringLiteral("INSERT INTO pw_schema VALUES (6)")
        << QStringLiteral("INSERT INTO pw_entries (time, station, os_user, port, usb_vendor, usb_product, "
                          "serial_number, location, page, kind, outcome, message, account, field_values, secrets) "
                          "VALUES ('2025-01-01T00:00:00.000Z', 'old', 'u', '/dev/ttyS0', '', '', '', '', 'main', "
                          "'backup', 'read', '', '777', '{\"account\":\"777\"}', '{\"password\":\"OldPw5c2Q\"}')");
  const QStringList ran = RunAs(where, server->stationRole(), older);
  ASSERT_EQ(ran.join(QString()), QString()) << ran.join(QLatin1Char('\n')).toStdString();

  auto refused = record::OpenStore(where);
  ASSERT_TRUE(std::holds_alternative<record::StoreError>(refused));
  EXPECT_EQ(std::get<record::StoreError>(refused).kind, record::StoreError::Kind::OlderSchema);

  io.recordSettings.insert(QStringLiteral("history/url"), url);
  ASSERT_EQ(Exec({"record", "setup", "--station-role", server->stationRole(), "--owner-role", server->ownerRole(),
                  "--key-file", server->keyFile()}),
            kExitOk)
      << io.stderrText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains("第6版")) << io.stdoutText.toStdString();
  const QString dump = EveryRow(where, server->user());
  EXPECT_FALSE(dump.contains("OldPw5c2Q")) << dump.toStdString();
  ASSERT_EQ(Backups().size(), 1);
  EXPECT_EQ(Backups().first().secrets.value("password"), QStringLiteral("OldPw5c2Q"));
  const QStringList owners = RunAs(where, server->user(),
                                 {QStringLiteral("DO $$ BEGIN IF (SELECT COUNT(*) FROM pg_tables WHERE tablename LIKE "
                                                 "'pw\\_%' AND tableowner <> '%1') > 0 THEN RAISE EXCEPTION 'owned "
                                                 "elsewhere'; END IF; END $$")
                                      .arg(server->ownerRole())});
  EXPECT_EQ(owners, QStringList{QString()});
  const QStringList nowRefused =
      RunAs(where, server->stationRole(),
            {QStringLiteral("DROP TABLE pw_claims"), QStringLiteral("DELETE FROM pw_entries"),
             QStringLiteral("CREATE TABLE pw_other (x INTEGER)")});
  for (const QString& error : nowRefused)
    EXPECT_FALSE(error.isEmpty()) << "the former owner may do no more than a station";
}

// What the administrator's set-up refuses: a station role that could do
// more than write, a SQLite file given a role, a record without one.
TEST_F(ShopRecord, TheSetUpRefusesAStationRoleThatCouldDoMore) {
  ASSERT_EQ(RunAs(where, server->user(), {QStringLiteral("DROP ROLE IF EXISTS pw_mighty"),
                                         QStringLiteral("CREATE ROLE pw_mighty LOGIN CREATEROLE")}),
            (QStringList{QString(), QString()}));
  record::SetupOptions options;
  options.ownerRole = server->ownerRole();
  options.keyFile = server->keyFile();
  for (const QString& role : {QStringLiteral("pw_mighty"), server->ownerRole(), server->user(), QString()}) {
    options.stationRole = role;
    EXPECT_TRUE(std::holds_alternative<record::StoreError>(record::SetUpRecord(where, options)))
        << "station role " << role.toStdString();
  }
  EXPECT_EQ(Exec({"record", "setup", "--history", Path("local.sqlite"), "--station-role", "x"}), kExitUsage);
}

}  // namespace
}  // namespace pw::cli::test
