// A terminal that is some session's (a shell's pseudo-terminal, the user's
// own) is never opened as a radio's line: the login with the dealer password
// would land in that shell or on that screen.
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "link/open_failure.h"
#include "link/serial_link.h"
#include "support/node_watch.h"
#include "support/pty_pair.h"

namespace pw {
namespace {

// A child process that makes the slave the controlling terminal of a new
// session, as a shell's terminal is, and waits to be stopped.
class SessionOwner {
 public:
  explicit SessionOwner(const QString& slave) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      // Without O_NOCTTY the first terminal a session leader opens becomes its own.
      const int fd = ::open(QFile::encodeName(slave).constData(), O_RDWR);
      const char ok = fd >= 0 ? '1' : '0';
      (void)!::write(ready[1], &ok, 1);
      ::pause();
      ::_exit(0);
    }
    char ok = '0';
    (void)!::read(ready[0], &ok, 1);
    started_ = ok == '1';
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~SessionOwner() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return started_; }

 private:
  pid_t pid_ = -1;
  bool started_ = false;
};

TEST(SessionTerminal, AShellsTerminalIsRefusedWithoutEverBeingOpened) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  EXPECT_FALSE(IsSessionTerminal(pty.slavePath())) << "a line nobody's session holds is a radio's";

  SessionOwner shell(pty.slavePath());
  ASSERT_TRUE(shell.started());
  test::NodeWatch watch(pty.slavePath());
  ASSERT_TRUE(watch.ok());
  EXPECT_TRUE(IsSessionTerminal(pty.slavePath()));

  SerialLink link;
  link.setDeviceName(pty.slavePath());
  try {
    link.open();
    FAIL() << "opened a session's terminal";
  } catch (const LinkError& e) {
    EXPECT_EQ(e.cause(), OpenFailure::SessionTerminal);
    EXPECT_TRUE(e.reason().contains(pty.slavePath()));
  }
  EXPECT_FALSE(link.isOpen());
  link.write("RKMB_DRX708219");
  EXPECT_TRUE(pty.drain().isEmpty());
  const QList<test::NodeWatch::Event> events = watch.take();
  EXPECT_TRUE(events.isEmpty()) << test::NodeWatch::Describe(events);
}

// A batch's ports open together and share the look at the processes: each
// still gets the answer for its own line.
TEST(SessionTerminal, PortsAskingTogetherEachGetTheirOwnAnswer) {
  test::PtyPair shells, free;
  ASSERT_TRUE(shells.ok());
  ASSERT_TRUE(free.ok());
  SessionOwner shell(shells.slavePath());
  ASSERT_TRUE(shell.started());

  std::atomic<int> wrong{0};
  std::vector<std::thread> ports;
  for (int i = 0; i < 16; ++i)
    ports.emplace_back([&, i] {
      for (int n = 0; n < 5; ++n) {
        const bool held = (i + n) % 2 == 0;
        if (IsSessionTerminal(held ? shells.slavePath() : free.slavePath()) != held) ++wrong;
      }
    });
  for (std::thread& t : ports) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(SessionTerminal, NothingThatCannotBeOpenedCountsAsOne) {
  EXPECT_FALSE(IsSessionTerminal(QStringLiteral("/nonexistent/ttyUSB9")));
  EXPECT_FALSE(IsSessionTerminal(QStringLiteral("/dev/null")));
}

}  // namespace
}  // namespace pw
