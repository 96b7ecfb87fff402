#include <QtGlobal>
#ifndef Q_OS_WIN

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/terminal/terminal.h"
#include "host/wipe.h"
#include "link/system_error.h"

namespace pw::cli::terminal {
namespace {

// Ctrl+C while a password is typed must not leave the terminal without echo.
int hiddenFd = -1;
termios echoing{};

void RestoreEchoAndStop(int signal) {
  if (hiddenFd >= 0) ::tcsetattr(hiddenFd, TCSAFLUSH, &echoing);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void PrepareConsole() {}

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

int StderrColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

std::optional<QString> AskHidden(const QString& prompt) {
  // The controlling terminal, not standard input: the password is typed by
  // the person at the keyboard even when input comes from a pipe.
  const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  const QByteArray text = prompt.toUtf8();
  (void)!::write(fd, text.constData(), text.size());

  termios saved{};
  const bool canHide = ::tcgetattr(fd, &saved) == 0;
  // Saved and given back whole: the program's own handlers must keep their
  // flags (no SA_RESTART), which signal() would not.
  struct sigaction previousInt {}, previousTerm {};
  if (canHide) {
    hiddenFd = fd;
    echoing = saved;
    struct sigaction restore {};
    restore.sa_handler = RestoreEchoAndStop;
    sigemptyset(&restore.sa_mask);
    ::sigaction(SIGINT, &restore, &previousInt);
    ::sigaction(SIGTERM, &restore, &previousTerm);
    termios hidden = saved;
    hidden.c_lflag &= ~tcflag_t(ECHO);
    hidden.c_lflag |= ECHONL;
    ::tcsetattr(fd, TCSAFLUSH, &hidden);
  }
  // Room enough that no password moves (and leaves a copy behind) as it is typed.
  QByteArray line;
  line.reserve(1024);
  bool ended = true;
  char c = 0;
  while (true) {
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (c == '\n') {
      ended = false;
      break;
    }
    line.append(c);
  }
  if (canHide) {
    ::tcsetattr(fd, TCSAFLUSH, &saved);
    ::sigaction(SIGINT, &previousInt, nullptr);
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    hiddenFd = -1;
  }
  ::close(fd);
  c = 0;
  if (line.endsWith('\r')) line.chop(1);
  if (ended && line.isEmpty()) return std::nullopt;
  QString typed = QString::fromUtf8(line);
  host::Wipe(line);
  return typed;
}

bool RestrictStdoutToOwner(QString* error) {
  struct stat st {};
  if (::fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return true;
  if (::fchmod(STDOUT_FILENO, S_IRUSR | S_IWUSR) == 0) return true;
  *error = QStringLiteral("无法把输出文件改为仅所有者可读：%1（请改用 -o 文件）")
               .arg(DescribeSystemError(errno));
  return false;
}

}  // namespace pw::cli::terminal

#endif  // !Q_OS_WIN
