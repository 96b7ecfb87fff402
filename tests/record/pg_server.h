#pragma once
// A PostgreSQL server of the test's own: a cluster initialised in a temporary
// folder, listening on a unix socket and on 127.0.0.1 with SSL only (a
// certificate of its own for "localhost"), with password
// authentication whose password the clients find through PGPASSFILE, as a
// shop's stations do. PostgreSQL refuses to run as root, so under root the
// cluster belongs to `nobody` and its commands run through runuser.
// Started once per test program, stopped when it ends.
//
// On Windows (under Wine) the test program cannot run the server: it uses the
// one scripts/test-windows.sh started on the Linux side, on 127.0.0.1 with
// SSL only, as a Windows station reaches its shop's server. Its port and
// certificates come from POCWRITER_TEST_PG_PORT, POCWRITER_TEST_PG_CA and
// POCWRITER_TEST_PG_OTHER_CA; the password from %APPDATA%\postgresql\pgpass.conf.
// What needs the server's processes (freeze, dropConnections, the socket) is
// there on Linux only.

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace pw::record::test {

class PgServer {
 public:
  // The one server of this test program, started on first use; null with
  // `error` set when it cannot start (PostgreSQL not installed, ...).
  static PgServer* Instance(QString* error);
  ~PgServer();

  QString socketDir() const { return socketDir_; }
  QString user() const { return QStringLiteral("pwtest"); }
  // A new database set up as a shop's administrator sets one up
  // (record::SetUpRecord, pg_server_setup.cpp): its tables owned by
  // ownerRole(), stationRole() the stations' role (with no password: a test
  // that connects as it gives it one), the passwords sealed to the key in
  // keyFile() where this build seals. Its URL (as user()) for ParseLocation.
  QString createDatabase(QString* error);
  // A new empty database, as the administrator finds it before the set-up.
  QString createEmptyDatabase(QString* error);
  QString ownerRole() const { return QStringLiteral("pw_owner"); }
  QString stationRole() const { return QStringLiteral("pw_station"); }
  // The shop's key file of every database createDatabase() made; empty
  // where this build cannot seal.
  QString keyFile() const;
  // postgresql://pwtest@localhost:PORT/DB?host=SOCKETDIR: over the socket.
  QString url(const QString& database) const;
  // postgresql://pwtest@HOST:PORT/DB?QUERY: over TCP, where only SSL is let in.
  QString tcpUrl(const QString& database, const QString& host, const QString& query) const;
  // The server's certificate, which signs itself: the shop's authority.
  QString caFile() const { return caFile_; }
  // A certificate of another server's: an authority this server's is not from.
  QString otherCaFile() const { return otherCaFile_; }
  // The database createDatabase() made last, by name.
  QString lastDatabase() const { return lastDatabase_; }

  // Stops the server's processes (SIGSTOP) as a hung machine would: the
  // kernel still takes connections and data, nobody answers. Resumed by
  // thaw(), and at the latest when the server is stopped.
  bool freeze(QString* error);
  void thaw();
  // Stops the server at once (pg_ctl stop -m immediate), as a crash or a
  // power cut would: every connection ends, nobody listens. start() brings
  // it up again on the same socket and port, with its databases.
  bool stop(QString* error);
  bool start(QString* error);
  // Ends every connection to `database` from the server's side, as a server
  // restarted or an administrator would.
  bool dropConnections(const QString& database, QString* error);

 private:
  PgServer() = default;
  // The cluster made and started, once.
  bool setUp(QString* error);
  // Runs a PostgreSQL program as the cluster's owner.
  bool run(const QString& program, const QStringList& args, QString* error);

  std::unique_ptr<QTemporaryDir> dir_;
  QString binDir_, dataDir_, socketDir_, owner_, caFile_, otherCaFile_;
  int port_ = 0;
  QString options_;  // the server's own: its socket, port and certificate
  // How the administrator's connection that makes databases reaches the server.
  QString adminHost_, adminOptions_;
  QString lastDatabase_;
  bool started_ = false;
  QList<qint64> frozen_;
  int databases_ = 0;
};

}  // namespace pw::record::test
