/*
 * Runs a throwaway PostgreSQL cluster for the tests by driving openssl, initdb and pg_ctl as child
 * processes. setUp() has to come first: it fills in the folders, owner, port and options the other
 * methods read, and ends by starting the server and pointing libpq at the password. Failures come
 * back as false with a text in `error`. Two members carry state between calls: started_ tells the
 * destructor whether there is a server to stop, and frozen_ lists the processes thaw() has to
 * resume.
 */
#include "record/pg_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QVersionNumber>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pw::record::test {
namespace {

// Used twice in setUp(), for initdb and for the clients' password file; the two must agree or no
// client gets in.
const QString kPassword = QStringLiteral("pw-test-secret");

// Debian keeps the server's programs out of PATH, one folder per major version.
QString FindBinDir() {
  const QString fromEnv = qEnvironmentVariable("POCWRITER_PG_BINDIR");
  if (!fromEnv.isEmpty()) return fromEnv;
  QString best;
  QVersionNumber bestVersion;
  const QDir root(QStringLiteral("/usr/lib/postgresql"));
  for (const QString& v : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QVersionNumber n = QVersionNumber::fromString(v);
    // Compared as version numbers, so 15 beats 9.6, which a text comparison would put last. A
    // folder whose name is no number parses to a null version, never greater than bestVersion, and
    // is passed over.
    if (QFile::exists(root.filePath(v + QStringLiteral("/bin/initdb"))) && n > bestVersion) {
      bestVersion = n;
      best = root.filePath(v + QStringLiteral("/bin"));
    }
  }
  if (best.isEmpty()) {
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    if (!initdb.isEmpty()) best = QFileInfo(initdb).absolutePath();
  }
  return best;
}

// A port on 127.0.0.1 nobody listens on now; the server takes it a moment later.
int FreeTcpPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  // The port stays 0, which asks the kernel to pick a free one; getsockname() then reads back its
  // choice. If either call fails the result is 0, which setUp() takes as failure.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// A self-signed certificate for "localhost" (and no other name), as a shop
// would make for its server, and its key.
bool MakeCertificate(const QString& cert, const QString& key, QString* error) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  // -nodes leaves the key without a passphrase, since nobody is there to type one when the server
  // starts.
  p.start(QStringLiteral("openssl"),
          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
           QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
           QStringLiteral("/CN=localhost"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost"),
           QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
  // waitForFinished() is also false when the program could not be started at all, so a missing
  // openssl ends here too.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    *error = QStringLiteral("openssl failed: %1").arg(QString::fromLocal8Bit(p.readAll()));
    return false;
  }
  // PostgreSQL refuses to start with SSL if others can read its private key.
  QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return true;
}

// False when the account does not exist or the chown is refused; changing the owner needs root, so
// setUp() calls this only then.
bool GiveTo(const QString& path, const QString& owner) {
  const passwd* pw = getpwnam(owner.toLocal8Bit().constData());
  return pw && ::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) == 0;
}

}  // namespace

bool PgServer::run(const QString& program, const QStringList& args, QString* error) {
  QProcess p;
  // The cluster's owner may have no right to enter the folder the tests were started from, but it
  // owns this one.
  p.setWorkingDirectory(dir_->path());
  p.setProcessChannelMode(QProcess::MergedChannels);
  const QString path = QDir(binDir_).filePath(program);
  if (owner_.isEmpty()) p.start(path, args);
  else p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), owner_, QStringLiteral("--"), path} + args);
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    *error = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(p.readAll()));
    return false;
  }
  return true;
}

bool PgServer::setUp(QString* error) {
  binDir_ = FindBinDir();
  if (binDir_.isEmpty()) {
    *error = QStringLiteral("PostgreSQL is not installed (initdb not found): run scripts/install-deps.sh");
    return false;
  }
  // A short path without spaces: a unix socket's path is limited to about a hundred bytes, and
  // pg_ctl hands options_ through a shell, which would split at a space.
  dir_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/pw-pg-XXXXXX"));
  if (!dir_->isValid()) {
    *error = QStringLiteral("no temporary folder");
    return false;
  }
  dataDir_ = dir_->filePath(QStringLiteral("data"));
  socketDir_ = dir_->filePath(QStringLiteral("socket"));
  adminHost_ = socketDir_;  // the administrator's own connection goes over the socket
  QDir().mkpath(socketDir_);
  const QString pwfile = dir_->filePath(QStringLiteral("pwfile"));
  {
    // The block closes the file, so that the password is on disk before initdb reads it.
    QFile f(pwfile);
    f.open(QIODevice::WriteOnly);
    f.write(kPassword.toUtf8() + '\n');
  }
  // The temporary folder is open to its owner only, so `nobody` must own it to enter it and create
  // the data folder there.
  if (::geteuid() == 0) {
    owner_ = QStringLiteral("nobody");
    for (const QString& p : {dir_->path(), socketDir_, pwfile})
      if (!GiveTo(p, owner_)) {
        *error = QStringLiteral("cannot give %1 to %2").arg(p, owner_);
        return false;
      }
  }
  if (!run(QStringLiteral("initdb"),
           {QStringLiteral("-D"), dataDir_, QStringLiteral("-U"), user(), QStringLiteral("--pwfile=") + pwfile,
            QStringLiteral("--auth=scram-sha-256"), QStringLiteral("--no-sync"), QStringLiteral("-E"),
            QStringLiteral("UTF8"), QStringLiteral("--locale=C")},
           error))
    return false;
  // Beside the socket, TCP on 127.0.0.1 with SSL only, as a shop's server
  // that insists on encryption.
  const QString key = dir_->filePath(QStringLiteral("server.key"));
  caFile_ = dir_->filePath(QStringLiteral("server.crt"));
  otherCaFile_ = dir_->filePath(QStringLiteral("other.crt"));
  if (!MakeCertificate(caFile_, key, error) ||
      !MakeCertificate(otherCaFile_, dir_->filePath(QStringLiteral("other.key")), error))
    return false;
  if (!owner_.isEmpty() && !GiveTo(key, owner_)) {
    *error = QStringLiteral("cannot give %1 to %2").arg(key, owner_);
    return false;
  }
  {
    QFile hba(QDir(dataDir_).filePath(QStringLiteral("pg_hba.conf")));
    if (!hba.open(QIODevice::ReadOnly)) {
      *error = QStringLiteral("no pg_hba.conf");
      return false;
    }
    // PostgreSQL applies the first line that matches, so the reject must stand before initdb's own
    // rules. It concerns TCP without SSL; socket connections are of type `local` and still reach
    // the rules below.
    const QByteArray rules = "hostnossl all all all reject\n" + hba.readAll();
    hba.close();
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) || hba.write(rules) != rules.size()) {
      *error = QStringLiteral("cannot write pg_hba.conf");
      return false;
    }
  }
  port_ = FreeTcpPort();
  if (port_ == 0) {
    *error = QStringLiteral("no free TCP port");
    return false;
  }
  // fsync=off gains speed and still lets data survive stop(), which ends processes but not the
  // system holding their writes.
  options_ = QStringLiteral(
                 "-c listen_addresses=127.0.0.1 -k %1 -p %2 -c fsync=off -c max_connections=40 "
                 "-c ssl=on -c ssl_cert_file=%3 -c ssl_key_file=%4")
                 .arg(socketDir_)
                 .arg(port_)
                 .arg(caFile_, key);
  if (!start(error)) return false;
  // The clients' password, where libpq looks for it: readable by its owner only.
  const QString passfile = dir_->filePath(QStringLiteral("pgpass"));
  {
    QFile f(passfile);
    // The mode is set as the file is created because libpq ignores a password file that group or
    // others can access.
    f.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The fields are host, port, database, user and password; the stars let one line serve the
    // socket, TCP and every database.
    f.write(QStringLiteral("*:*:*:%1:%2\n").arg(user(), kPassword).toUtf8());
  }
  qputenv("PGPASSFILE", QFile::encodeName(passfile));
  return true;
}

// -w returns only once the server accepts connections, so callers may connect at once.
bool PgServer::start(QString* error) {
  if (!run(QStringLiteral("pg_ctl"),
           {QStringLiteral("-D"), dataDir_, QStringLiteral("-o"), options_, QStringLiteral("-l"),
            dir_->filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("start")},
           error))
    return false;
  started_ = true;
  return true;
}

bool PgServer::stop(QString* error) {
  // A process held by SIGSTOP would not act on the request to quit, and pg_ctl would wait in vain.
  thaw();
  if (!run(QStringLiteral("pg_ctl"),
           {QStringLiteral("-D"), dataDir_, QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"),
            QStringLiteral("stop")},
           error))
    return false;
  // Reached only on success; after a failed stop started_ stays true and the destructor tries
  // again.
  started_ = false;
  return true;
}

// The body runs before the members are destroyed, so the data folder still exists while pg_ctl
// works on it.
PgServer::~PgServer() {
  if (!started_) return;
  QString ignored;
  stop(&ignored);
}

namespace {

// The processes whose parent is `parent`, from /proc.
QList<qint64> ChildrenOf(qint64 parent) {
  QList<qint64> out;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process may end between the listing and this open; it is simply left out.
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // For "42 (a b) S 7 ..." the text after the last parenthesis is "S 7 ...", so fields[1] is the
    // parent, 7.
    const QByteArray text = stat.readAll();
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[1].toLongLong() == parent) out << pid;
  }
  return out;
}

}  // namespace

bool PgServer::freeze(QString* error) {
  QFile pidFile(QDir(dataDir_).filePath(QStringLiteral("postmaster.pid")));
  if (!pidFile.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("no postmaster.pid");
    return false;
  }
  const qint64 postmaster = pidFile.readLine().trimmed().toLongLong();
  // Text that is no number reads as 0, and kill() with 0 or less addresses whole process groups,
  // the test's own among them.
  if (postmaster <= 0) {
    *error = QStringLiteral("bad postmaster.pid");
    return false;
  }
  // The postmaster first, so that it starts no process the list would miss.
  for (qint64 pid : QList<qint64>{postmaster} + ChildrenOf(postmaster)) {
    // Only processes really stopped are noted, for thaw() to resume.
    if (::kill(static_cast<pid_t>(pid), SIGSTOP) == 0) frozen_ << pid;
  }
  return true;
}

void PgServer::thaw() {
  for (qint64 pid : frozen_) ::kill(static_cast<pid_t>(pid), SIGCONT);
  frozen_.clear();
}

bool PgServer::dropConnections(const QString& database, QString* error) {
  const QString connection = QStringLiteral("pw-test-admin");
  bool ok = false;
  {
    // `db` and the queries must be gone before removeDatabase(), hence the block around them.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(socketDir_);
    db.setPort(port_);
    db.setUserName(user());
    db.setDatabaseName(QStringLiteral("postgres"));
    if (!db.open()) {
      *error = db.lastError().text();
    } else {
      QSqlQuery q(db);
      ok = q.exec(QStringLiteral("SELECT pid, pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'")
                      .arg(database));
      if (!ok) *error = q.lastError().text();
      QStringList ended;
      while (ok && q.next()) ended << q.value(0).toString();
      q.finish();
      // Ended, not only told to end: a statement sent the moment after must
      // find its connection gone, not the server still serving it.
      QElapsedTimer waited;
      waited.start();
      // With nobody connected the list is empty and the loop is skipped; "IN ()" would be a syntax
      // error. Otherwise the pids are joined, as in "IN (41,57)", and asked for every 5 ms until
      // none is left.
      while (ok && !ended.isEmpty() && !waited.hasExpired(10000)) {
        QSqlQuery left(db);
        ok = left.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid IN (%1)")
                           .arg(ended.join(QLatin1Char(',')))) &&
             left.next();
        if (!ok) *error = left.lastError().text();
        if (ok && left.value(0).toInt() == 0) break;
        QThread::msleep(5);
      }
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(connection);
  return ok;
}

QString PgServer::url(const QString& database) const {
  // To libpq the host in the query replaces localhost, and one starting with a slash is a socket
  // folder; the port still counts, as it is part of the socket file's name.
  return QStringLiteral("postgresql://%1@localhost:%2/%3?host=%4").arg(user()).arg(port_).arg(database, socketDir_);
}

}  // namespace pw::record::test
