// pocwriter and pocwriter-cli hold passwords in memory: neither can be
// dumped. The kernel gives the /proc files of a process that is not
// dumpable to root, whoever runs it, and keeps no core of it; the core limit
// the program leaves for itself is 0. Run as a user of their own (nobody,
// when the tests run as root), as a dealer runs them.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/wait_until.h"

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pw {
namespace {

#if defined(Q_OS_LINUX) && defined(POCWRITER_APP) && defined(POCWRITER_CLI)

struct User {
  uid_t uid = ::geteuid();
  gid_t gid = ::getegid();
};

User Runner() {
  if (::geteuid() != 0) return {};
  const passwd* pw = ::getpwnam("nobody");
  return pw ? User{pw->pw_uid, pw->pw_gid} : User{};
}

// (Its files, looked up afresh each time; the folder's own owner may stay as it was.)
uid_t ProcOwner(qint64 pid) {
  struct stat st {};
  if (::stat(QStringLiteral("/proc/%1/environ").arg(pid).toLocal8Bit().constData(), &st) != 0) return uid_t(-1);
  return st.st_uid;
}

QString CoreLimit(qint64 pid) {
  QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
  if (!limits.open(QIODevice::ReadOnly)) return QString();
  for (const QByteArray& line : limits.readAll().split('\n'))
    if (line.startsWith("Max core file size")) return QString::fromLatin1(line.simplified());
  return QString();
}

// A server on 127.0.0.1 that takes connections and never says a word.
class Silent {
 public:
  Silent() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), length) == 0 && ::listen(fd_, 4) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) == 0)
      port_ = ntohs(a.sin_port);
  }
  ~Silent() {
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }
  bool called() const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class MemoryGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    runner = Runner();
    ASSERT_NE(runner.uid, 0u) << "a user to run the programs as";
    ASSERT_EQ(::chown(QFile::encodeName(home.path()).constData(), runner.uid, runner.gid), 0);
  }

  void Start(QProcess& p, const QString& program, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
      env.insert(QLatin1String(name), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("POCWRITER_HISTORY_URL"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home.path());
    const User u = runner;
    p.setChildProcessModifier([u] {
      if (::getuid() == u.uid) return;
      if (::setgroups(0, nullptr) != 0 || ::setgid(u.gid) != 0 || ::setuid(u.uid) != 0) ::_exit(126);
    });
    p.start(program, args);
    ASSERT_TRUE(p.waitForStarted()) << program.toStdString();
  }

  void Stop(QProcess& p) {
    p.kill();
    p.waitForFinished();
  }

  User runner;
  QTemporaryDir home;
};

// The command line reaches a shop's server that never answers: by then it
// is well past its first line.
TEST_F(MemoryGuard, PocwriterCliCannotBeDumped) {
  Silent silent;
  ASSERT_NE(silent.port(), 0);
  QProcess cli;
  Start(cli, QStringLiteral(POCWRITER_CLI),
        {QStringLiteral("history"), QStringLiteral("--history"),
         QStringLiteral("postgresql://dealer@127.0.0.1:%1/pocwriter").arg(silent.port())});
  ASSERT_TRUE(test::WaitUntil([&] { return silent.called() || cli.state() == QProcess::NotRunning; },
                              60000));
  ASSERT_EQ(cli.state(), QProcess::Running) << cli.readAllStandardError().toStdString();
  EXPECT_EQ(ProcOwner(cli.processId()), 0u) << "dumpable";
  EXPECT_EQ(CoreLimit(cli.processId()), QStringLiteral("Max core file size 0 0 bytes"));
  Stop(cli);
}

// The window program has no such moment to wait for: its /proc folder is
// looked at until it changes hands, or the program ends.
TEST_F(MemoryGuard, PocwriterCannotBeDumped) {
  QProcess app;
  Start(app, QStringLiteral(POCWRITER_APP), {});
  const bool changed = test::WaitUntil(
      [&] { return app.state() == QProcess::NotRunning || ProcOwner(app.processId()) == 0; }, 60000);
  ASSERT_EQ(app.state(), QProcess::Running) << app.readAllStandardError().toStdString();
  EXPECT_TRUE(changed) << "dumpable";
  EXPECT_EQ(CoreLimit(app.processId()), QStringLiteral("Max core file size 0 0 bytes"));
  Stop(app);
}

#endif

}  // namespace
}  // namespace pw
