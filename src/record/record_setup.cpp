/*
 * Sets up the programming record for an administrator, on a SQLite file or a PostgreSQL database,
 * and returns the lines to show afterwards. All database work runs in one transaction on one
 * connection: it opens and locks, reads the stored format version, creates or upgrades the tables,
 * then, if a key file is named, registers a shop key and seals the passwords kept in the clear.
 * PostgreSQL also gets an owner role, a station role and their rights. An error leaves before
 * COMMIT, and the destructor then rolls the transaction back. A key file already written is
 * outside the transaction and stays.
 */
#include "record/record_setup.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QVariant>

#include "host/wipe.h"
#include "record/seal.h"
#include "record/sql_schema.h"

// Outside any namespace, as Q_INIT_RESOURCE requires: the file lives in a
// static library.
static void InitRecordSqlQrc() { Q_INIT_RESOURCE(record_sql); }

namespace pw::record {
namespace {

using Engine = Location::Engine;

StoreError Refused(const QString& text) { return {StoreError::Kind::Failed, text}; }

// Quotes a name for use as an SQL identifier, doubling the quotes inside it: a"b becomes "a""b".
// Role, schema and database names cannot be bound as values, so they go through here. Quoting also
// keeps their case, which PostgreSQL would otherwise fold to lower case.
QString Identifier(QString name) { return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// The file's statements: each ends with ";" at the end of a line outside a
// function's $$ body; comments and blank lines between them are dropped.
QStringList Statements(const QString& text) {
  QStringList out;
  QString current;
  bool inBody = false;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    // Only between bodies: a comment or blank line inside a $$ body is part of the function's text
    // and is kept.
    if (!inBody && (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))) continue;
    current += line + QLatin1Char('\n');
    // An odd number of $$ on a line opens or closes a body. "AS $$" flips the state, while a body
    // written on one line has two of them and leaves it as it was.
    if (line.count(QLatin1String("$$")) % 2 == 1) inBody = !inBody;
    if (!inBody && trimmed.endsWith(QLatin1Char(';'))) {
      out << current.trimmed();
      current.clear();
    }
  }
  // A last statement without its ";" is still returned.
  if (!current.trimmed().isEmpty()) out << current.trimmed();
  return out;
}

// One connection of the administrator's, in one transaction.
class Admin {
 public:
  Admin(const Location& where, const SetupOptions& options)
      : where_(where), options_(options), name_(sql::ConnectionName()) {}
  ~Admin() {
    // The connection must be let go in this order: the query ends with its block, the database
    // closes, db_ drops its handle, and only then is the name removed. Qt complains of a
    // connection still in use if a query or a handle outlives that.
    if (db_.isValid()) {
      if (open_) {
        QSqlQuery q(db_);
        q.exec(QStringLiteral("ROLLBACK"));  // nothing when committed
      }
      db_.close();
    }
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
  }

  // May be called once for each object: connect() registers the connection under name_, and the
  // messages are returned only after the COMMIT has succeeded.
  Result<QStringList> setUp();

 private:
  bool postgres() const { return where_.engine == Engine::PostgreSQL; }

  // Runs `sql` with its '?' bound to `values` (inlined by the driver's own
  // quoting on PostgreSQL, as the store does).
  bool exec(QSqlQuery& q, const QString& sql, const QVariantList& values = {}) {
    if (!postgres()) {
      if (!q.prepare(sql)) return false;
      for (const QVariant& v : values) q.addBindValue(v);
      return q.exec();
    }
    QString text;
    int next = 0;
    // Only the statement is scanned, not the text put into it, so a '?' inside a value stays as it
    // is. "WHERE rolname = ?" with the value shop becomes "WHERE rolname = 'shop'". Once the
    // values are used up, further '?' are copied unchanged. A '?' inside a literal of the
    // statement would take a value too, so keep them out of statements that have values.
    for (const QChar ch : sql) {
      if (ch != QLatin1Char('?') || next >= values.size()) {
        text += ch;
        continue;
      }
      QSqlField field(QString(), values[next].metaType());
      field.setValue(values[next++]);
      text += db_.driver()->formatValue(field);
    }
    return q.exec(text);
  }
  Done run(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(db_);
    if (!exec(q, sql, values)) return sql::Failed(QStringLiteral("建立"), q.lastError());
    return std::nullopt;
  }
  // The first column of the first row; null when there is none.
  Result<QVariant> value(const QString& sql, const QVariantList& values = {}) {
    // A null result reads as false, 0 or an empty string at the callers, so a missing row needs no
    // case of its own there.
    QSqlQuery q(db_);
    if (!exec(q, sql, values)) return sql::Failed(QStringLiteral("建立"), q.lastError());
    return q.next() ? q.value(0) : QVariant();
  }

  Done connect();
  Result<int> version();
  Done roles(QStringList& said);
  Done tables(int from, QStringList& said);
  Done rights(QStringList& said);
  Done key(QStringList& said);
  Done seal(QStringList& said);

  Location where_;
  SetupOptions options_;
  QString name_;
  QSqlDatabase db_;
  // True from a successful BEGIN until a successful COMMIT; it tells the destructor whether there
  // is something to roll back.
  bool open_ = false;
  // The PostgreSQL schema that holds the record, set by connect(); it stays empty on SQLite.
  QString schema_;
  // Set by key() and dereferenced unchecked by seal(), so key() must have succeeded first.
  std::optional<ShopKey> key_;
};

Done Admin::connect() {
  db_ = QSqlDatabase::addDatabase(postgres() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name_);
  if (postgres()) {
    OpenOptions o;
    o.timeoutSeconds = options_.timeoutSeconds;
    db_.setHostName(where_.host);
    db_.setPort(where_.port);
    db_.setUserName(where_.user);
    db_.setDatabaseName(where_.database);
    db_.setConnectOptions(sql::PostgresOptions(o, where_));
  } else {
    db_.setDatabaseName(where_.path);
    // Qt's SQLite driver counts this in milliseconds: 5 seconds become 5000.
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options_.timeoutSeconds * 1000));
  }
  if (!db_.open())
    return StoreError{StoreError::Kind::CannotOpen,
                      QStringLiteral("无法打开编程记录 %1（%2）").arg(where_.describe(), db_.lastError().text())};
  // IMMEDIATE takes SQLite's write lock at once, so no other writer can change the format between
  // reading the version and upgrading the tables.
  if (auto e = run(postgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"))) return e;
  open_ = true;
  // The lock belongs to the transaction and is released by COMMIT or ROLLBACK, so no path has to
  // unlock it.
  if (postgres()) {
    // One administrator at a time, and no station's upgrade of an older program meanwhile.
    if (auto e = run(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(sql::kSchemaLock))) return e;
    auto schema = value(QStringLiteral("SELECT current_schema()"));
    if (auto* e = std::get_if<StoreError>(&schema)) return *e;
    schema_ = std::get<QVariant>(schema).toString();
    if (schema_.isEmpty()) return Refused(QStringLiteral("数据库 %1 没有可用的模式（schema）").arg(where_.database));
    // The functions keep this path (SET search_path FROM CURRENT): no
    // object a caller makes elsewhere stands in for the record's tables.
    if (auto e = run(QStringLiteral("SET LOCAL search_path TO %1, pg_temp").arg(Identifier(schema_)))) return e;
  }
  return std::nullopt;
}

// The format version of the record, or 0 when it has no pw_schema table yet, which tables() takes
// as the order to create everything. On PostgreSQL the lookup follows the search path set by
// connect().
Result<int> Admin::version() {
  auto exists = value(postgres() ? QStringLiteral("SELECT to_regclass('pw_schema') IS NOT NULL")
                                 : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                                  "name = 'pw_schema'"));
  if (auto* e = std::get_if<StoreError>(&exists)) return *e;
  if (!std::get<QVariant>(exists).toBool()) return 0;
  auto stored = value(QStringLiteral("SELECT MAX(version) FROM pw_schema"));
  if (auto* e = std::get_if<StoreError>(&stored)) return *e;
  return std::get<QVariant>(stored).toInt();
}

// Makes the two PostgreSQL roles where they are missing and checks them where they exist. An
// existing station role with too many rights is refused, not altered. The separation rests on the
// station being neither the owner, nor a member of the owner, nor the administrator's own role.
Done Admin::roles(QStringList& said) {
  const QString owner = options_.ownerRole, station = options_.stationRole;
  if (owner.isEmpty() || station.isEmpty() || owner == station)
    return Refused(QStringLiteral("表的所有者角色和工位的角色必须是两个不同的角色"));
  if (station == where_.user)
    return Refused(QStringLiteral("工位的角色 %1 不能是管理员自己连接用的角色").arg(station));
  struct Role {
    bool exists = false, super = false, createRole = false, createDb = false, bypassRls = false, login = false;
  };
  const auto look = [&](const QString& name) -> Result<Role> {
    QSqlQuery q(db_);
    if (!exec(q, QStringLiteral("SELECT rolsuper, rolcreaterole, rolcreatedb, rolbypassrls, rolcanlogin FROM pg_roles "
                                "WHERE rolname = ?"),
              {name}))
      return sql::Failed(QStringLiteral("建立"), q.lastError());
    Role r;
    // No row means no such role: the defaults go back, with exists false.
    if (!q.next()) return r;
    // The values follow the order of the SELECT's columns and of the struct's fields; change all
    // three together.
    r = {true, q.value(0).toBool(), q.value(1).toBool(), q.value(2).toBool(), q.value(3).toBool(), q.value(4).toBool()};
    return r;
  };
  auto ownerRole = look(owner);
  if (auto* e = std::get_if<StoreError>(&ownerRole)) return *e;
  if (!std::get<Role>(ownerRole).exists) {
    if (auto e = run(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(Identifier(owner)))) return e;
    said << QStringLiteral("建立了表的所有者角色 %1（不能登录）").arg(owner);
  } else if (std::get<Role>(ownerRole).super) {
    // The functions run with its rights.
    return Refused(QStringLiteral("表的所有者角色 %1 是超级用户：请另选一个角色名").arg(owner));
  }
  auto stationRole = look(station);
  if (auto* e = std::get_if<StoreError>(&stationRole)) return *e;
  const Role s = std::get<Role>(stationRole);
  if (!s.exists) {
    if (auto e = run(QStringLiteral("CREATE ROLE %1 LOGIN").arg(Identifier(station)))) return e;
    said << QStringLiteral("建立了工位的角色 %1；请给它设一个密码：sudo -u postgres psql -c '\\password %1'，"
                           "并写入每个工位的 ~/.pgpass")
                .arg(station);
  } else {
    if (s.super || s.createRole || s.createDb || s.bypassRls)
      return Refused(QStringLiteral("工位的角色 %1 有超级用户、建立角色、建立数据库或绕过行安全的权限：工位的角色只应能"
                                    "写码，请先去掉这些权限（ALTER ROLE %1 NOSUPERUSER NOCREATEROLE NOCREATEDB "
                                    "NOBYPASSRLS）")
                         .arg(station));
    if (!s.login) said << QStringLiteral("注意：工位的角色 %1 不能登录（ALTER ROLE %1 LOGIN）").arg(station);
  }
  // Asked only now because pg_has_role fails on a role that does not exist. It also finds
  // membership through other roles, which a look at direct grants would miss.
  auto member = value(QStringLiteral("SELECT pg_has_role(?, ?, 'MEMBER')"), {station, owner});
  if (auto* e = std::get_if<StoreError>(&member)) return *e;
  if (std::get<QVariant>(member).toBool())
    return Refused(QStringLiteral("工位的角色 %1 是表的所有者角色 %2 的成员，就有所有者的全部权限：请先撤销（REVOKE %2 FROM %1）")
                       .arg(station, owner));
  // The administrator hands the tables to the owner: for that it must be
  // able to act as the owner (a superuser always can).
  auto able = value(QStringLiteral("SELECT pg_has_role(current_user, ?, 'MEMBER')"), {owner});
  if (auto* e = std::get_if<StoreError>(&able)) return *e;
  if (!std::get<QVariant>(able).toBool())
    if (auto e = run(QStringLiteral("GRANT %1 TO CURRENT_USER").arg(Identifier(owner)))) return e;
  return std::nullopt;
}

// Runs each step after `from` up to kSchemaVersion. With `from` 2 and a current version of 4,
// steps 3 and 4 run; with 4 and 4 none does, and nothing is written or said.
Done Admin::tables(int from, QStringList& said) {
  if (from == 0)
    if (auto e = run(QStringLiteral("CREATE TABLE pw_schema (version INTEGER NOT NULL)"))) return e;
  for (int step = from + 1; step <= kSchemaVersion; ++step)
    for (const QString& statement : sql::SchemaStep(step, where_.engine))
      if (auto e = run(statement)) return e;
  if (from == kSchemaVersion) return std::nullopt;
  // Emptied before the insert so that the table ends with a single row, the current version,
  // whatever rows it had.
  if (auto e = run(QStringLiteral("DELETE FROM pw_schema"))) return e;
  if (auto e = run(QStringLiteral("INSERT INTO pw_schema (version) VALUES (%1)").arg(kSchemaVersion))) return e;
  said << (from == 0 ? QStringLiteral("建立了编程记录的表（第%1版格式）").arg(kSchemaVersion)
                     : QStringLiteral("把编程记录从第%1版格式升级到第%2版").arg(from).arg(kSchemaVersion));
  return std::nullopt;
}

// Gives the tables to the owner role and leaves the station what it needs to work. Needs the roles
// from roles(), the tables from tables() and schema_ from connect().
Done Admin::rights(QStringList& said) {
  const QString owner = Identifier(options_.ownerRole), station = Identifier(options_.stationRole);
  // Handing the tables over needs the new owner's right to make them here.
  if (auto e = run(QStringLiteral("GRANT USAGE, CREATE ON SCHEMA %1 TO %2").arg(Identifier(schema_), owner))) return e;
  QString text = RightsSql();
  // The SQL file marks the roles in psql's :"name" form. The replacements are already quoted by
  // Identifier(), so the marker's own quotes are replaced with it.
  text.replace(QStringLiteral(":\"owner_role\""), owner).replace(QStringLiteral(":\"station_role\""), station);
  for (const QString& statement : Statements(text))
    if (auto e = run(statement)) return e;
  // A database or a schema the station's role owns would let it drop the tables.
  auto database = value(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()"));
  if (auto* e = std::get_if<StoreError>(&database)) return *e;
  // The database and schema change hands before the revokes below, since an owner can grant itself
  // back what was revoked.
  const QString db = Identifier(where_.database);
  if (std::get<QVariant>(database).toString() == options_.stationRole) {
    if (auto e = run(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(db, owner))) return e;
    said << QStringLiteral("数据库 %1 原属于工位的角色，现在属于 %2").arg(where_.database, options_.ownerRole);
  }
  auto schemaOwner = value(QStringLiteral("SELECT pg_get_userbyid(nspowner) FROM pg_namespace WHERE nspname = ?"), {schema_});
  if (auto* e = std::get_if<StoreError>(&schemaOwner)) return *e;
  if (std::get<QVariant>(schemaOwner).toString() == options_.stationRole)
    if (auto e = run(QStringLiteral("ALTER SCHEMA %1 OWNER TO %2").arg(Identifier(schema_), owner))) return e;
  // The order counts: everything is taken away first, then CONNECT and USAGE are given back. The
  // administrator needs its own CONNECT because the one it may have had through PUBLIC is gone.
  for (const QString& statement :
       {QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(db),
        QStringLiteral("REVOKE ALL ON DATABASE %1 FROM %2").arg(db, station),
        QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(db, station),
        QStringLiteral("GRANT CONNECT ON DATABASE %1 TO CURRENT_USER").arg(db),
        QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM PUBLIC").arg(Identifier(schema_)),
        QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM %2").arg(Identifier(schema_), station),
        QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(Identifier(schema_), station)})
    if (auto e = run(statement)) return e;
  said << QStringLiteral("表和函数属于 %1；工位的角色 %2 只能读取、添加记录，通过函数登记和撤销账号与订单的行")
              .arg(options_.ownerRole, options_.stationRole);
  return std::nullopt;
}

// Settles which shop key the record uses and leaves its public half in key_. A key already in the
// record wins and is not replaced. Otherwise the first key of the key file is registered, or a new
// one is made and written there.
Done Admin::key(QStringList& said) {
  QSqlQuery q(db_);
  // The newest key comes first; the times are UTC text in one fixed ISO format, so they sort by
  // date. Equal times are settled by key_id, so the choice stays the same from run to run.
  if (!exec(q, QStringLiteral("SELECT key_id, public_key FROM pw_keys ORDER BY time DESC, key_id")))
    return sql::Failed(QStringLiteral("建立"), q.lastError());
  if (q.next()) {
    key_ = PublicShopKey(q.value(0).toString(), q.value(1).toString());
    if (!key_) return Refused(QStringLiteral("编程记录中的店铺公钥 %1 已损坏").arg(q.value(0).toString()));
    // The record's public key is enough to seal. The key file is read only to tell the
    // administrator whether this machine holds the secret half.
    auto held = ReadKeyFile(options_.keyFile);
    if (auto* e = std::get_if<StoreError>(&held)) return *e;
    QList<ShopKey> keys = std::get<QList<ShopKey>>(held);
    bool mine = false;
    for (const ShopKey& k : keys) mine = mine || k.id == key_->id;
    Forget(keys);
    said << (mine ? QStringLiteral("编程记录的密码加密保存，店铺密钥 %1 在 %2").arg(key_->id, options_.keyFile)
                  : QStringLiteral("编程记录的密码用店铺密钥 %1 加密保存；%2 中没有这把密钥，本机不能恢复备份")
                        .arg(key_->id, options_.keyFile));
    return std::nullopt;
  }
  q.finish();
  auto held = ReadKeyFile(options_.keyFile);
  if (auto* e = std::get_if<StoreError>(&held)) return *e;
  QList<ShopKey> keys = std::get<QList<ShopKey>>(held);
  if (!keys.isEmpty()) {
    key_ = keys.first();
    said << QStringLiteral("编程记录的密码从此用 %1 中的店铺密钥 %2 加密保存").arg(options_.keyFile, key_->id);
  } else {
    auto made = NewShopKey();
    if (!made)
      return Refused(QStringLiteral("这个版本的 pocwriter 不能加密密码（没有 libsodium），不能为编程记录生成店铺密钥：请在 "
                                    "Linux 上运行 record setup"));
    // Written before the record learns of the key: if the file cannot be written, nothing gets
    // sealed with a key nobody holds. If the transaction fails later, the next run finds the key
    // in the file and uses it.
    if (auto e = WriteKeyFile(options_.keyFile, *made)) {
      host::Wipe(made->secretKey);
      return e;
    }
    key_ = made;
    said << QStringLiteral("生成了店铺密钥 %1，写入 %2（仅本人可读）：复制给需要恢复备份的工位，另存一份离线副本；"
                           "丢失它，记录中的密码就再也打不开了")
                .arg(key_->id, options_.keyFile);
  }
  Forget(keys);
  host::Wipe(key_->secretKey);  // the record holds the public key only
  return run(QStringLiteral("INSERT INTO pw_keys (key_id, public_key, time) VALUES (?, ?, ?)"),
             {key_->id, PublicKeyText(*key_), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)});
}

// The passwords kept in the clear before the record had a key, sealed now.
Done Admin::seal(QStringList& said) {
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  // Picks unsealed JSON text such as {"a":"b"} and passes over the empty {} and values starting
  // with "sealed:". Running setup again therefore seals nothing twice.
  if (!exec(q, QStringLiteral("SELECT id, secrets FROM pw_entries WHERE secrets LIKE '{%' AND secrets <> '{}'")))
    return sql::Failed(QStringLiteral("建立"), q.lastError());
  // The rows are collected first and the query finished, so no SELECT is still reading the table
  // while it is updated.
  QList<std::pair<qint64, QString>> plain;
  while (q.next()) plain.append({q.value(0).toLongLong(), q.value(1).toString()});
  q.finish();
  for (auto& [id, text] : plain) {
    QByteArray bytes = text.toUtf8();
    const std::optional<QString> sealed = Seal(bytes, *key_);
    // Both clear copies are wiped before the result is looked at, so a failed sealing does not
    // skip it.
    host::Wipe(bytes);
    host::Wipe(text);
    if (!sealed) return Refused(QStringLiteral("无法加密 #%1 的密码").arg(id));
    if (auto e = run(QStringLiteral("UPDATE pw_entries SET secrets = ? WHERE id = ?"), {*sealed, QVariant(id)})) return e;
  }
  if (!plain.isEmpty()) said << QStringLiteral("加密了此前明文保存的 %1 条记录的密码").arg(plain.size());
  if (!postgres()) return std::nullopt;
  // From now on no station, of any version, keeps a password in the clear here.
  auto has = value(QStringLiteral("SELECT COUNT(*) FROM pg_constraint WHERE conname = 'pw_entries_sealed' AND "
                                  "conrelid = 'pw_entries'::regclass"));
  if (auto* e = std::get_if<StoreError>(&has)) return *e;
  if (std::get<QVariant>(has).toInt() > 0) return std::nullopt;
  return run(QStringLiteral("ALTER TABLE pw_entries ADD CONSTRAINT pw_entries_sealed CHECK (secrets = '{}' OR "
                            "secrets = '%1' OR secrets LIKE 'sealed:%')")
                 .arg(QLatin1String(kWithheldSecrets)));
}

// The order is fixed: the version is read before anything changes, roles() comes before rights(),
// and tables() before the steps that use the tables. key() goes before seal().
Result<QStringList> Admin::setUp() {
  QStringList said;
  if (postgres() && options_.stationRole.isEmpty())
    return Refused(QStringLiteral("共用的编程记录需要工位的角色：--station-role 角色名"));
  if (!postgres() && !options_.stationRole.isEmpty())
    return Refused(QStringLiteral("SQLite 文件没有数据库角色：--station-role 只用于 PostgreSQL"));
  if (auto e = connect()) return *e;
  auto stored = version();
  if (auto* e = std::get_if<StoreError>(&stored)) return *e;
  const int from = std::get<int>(stored);
  // A newer format is refused before any change, since this program has no steps for it.
  if (from > kSchemaVersion)
    return StoreError{StoreError::Kind::NewerSchema,
                      QStringLiteral("编程记录 %1 由较新版本的 pocwriter 写成（格式第%2版，本程序为第%3版）：请用新版本设置它")
                          .arg(where_.describe())
                          .arg(from)
                          .arg(kSchemaVersion)};
  if (postgres())
    if (auto e = roles(said)) return *e;
  if (auto e = tables(from, said)) return *e;
  if (postgres())
    if (auto e = rights(said)) return *e;
  if (!options_.keyFile.isEmpty()) {
    if (auto e = key(said)) return *e;
    if (auto e = seal(said)) return *e;
  } else {
    said << QStringLiteral("没有指定店铺密钥：密码照旧保存");
  }
  if (auto e = run(QStringLiteral("COMMIT"))) return *e;
  // Cleared only after COMMIT succeeded; if that fails, the destructor still rolls back.
  open_ = false;
  return said;
}

}  // namespace

// The text still holds the role markers, which rights() fills in before running it.
QString RightsSql() {
  InitRecordSqlQrc();
  QFile file(QStringLiteral(":/record/record_rights.sql"));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

Result<QStringList> SetUpRecord(const Location& where, const SetupOptions& options) {
  if (where.engine == Location::Engine::SQLite) {
    // The file and its folder made as the store makes them, for its user only.
    OpenOptions open;
    // The store goes out of scope with this block, before Admin opens a connection of its own to
    // the same file.
    open.timeoutSeconds = options.timeoutSeconds;
    auto opened = OpenStore(where, open);
    if (auto* e = std::get_if<StoreError>(&opened)) return *e;
  }
  Admin admin(where, options);
  return admin.setUp();
}

}  // namespace pw::record
