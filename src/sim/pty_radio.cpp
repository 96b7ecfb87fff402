#include "sim/pty_radio.h"

#ifdef Q_OS_UNIX

#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "link/system_error.h"

namespace pw::sim {

// While no client talks, PtyRadio holds the slave side open itself: a master
// whose slave has no opener reads EIO and polls POLLHUP without end. As soon as
// a client's bytes arrive the hold is let go, so that the client's close shows
// up on the master as a hang-up, which ends programming mode.
struct PtyRadio::Impl {
  explicit Impl(PtyRadio* owner) : q(owner), silence(owner), retryHold(owner) {}

  PtyRadio* q;
  Radio radio;
  QString path;
  int master = -1;
  int ownSlave = -1;
  QSocketNotifier* readable = nullptr;
  QSocketNotifier* writable = nullptr;
  QTimer silence;    // ends the command being collected
  QTimer retryHold;  // when the slave could not be taken back at once
  QByteArray command;
  QByteArray outbox;
  quint64 session = 0;  // answers delayed past a client's close are dropped

  bool fail(QString* error, const char* what) {
    if (error) *error = QStringLiteral("%1：%2").arg(QLatin1String(what), DescribeSystemError(errno));
    closeAll();
    return false;
  }

  bool holdSlave() {
    if (ownSlave >= 0) return true;
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Raw both ways: no echo of our answers back to us, no byte with a meaning.
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
      ::cfmakeraw(&tio);
      ::cfsetispeed(&tio, B57600);
      ::cfsetospeed(&tio, B57600);
      ::tcsetattr(fd, TCSANOW, &tio);
    }
    ownSlave = fd;
    return true;
  }

  void releaseSlave() {
    if (ownSlave < 0) return;
    ::close(ownSlave);
    ownSlave = -1;
  }

  bool masterHungUp() const {
    pollfd p{master, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
  }

  void closeAll() {
    silence.stop();
    retryHold.stop();
    delete readable;
    readable = nullptr;
    delete writable;
    writable = nullptr;
    releaseSlave();
    if (master >= 0) ::close(master);
    master = -1;
    command.clear();
    outbox.clear();
    ++session;
  }

  void onReadable() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) {
        command.append(buffer, int(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      clientGone();  // EIO: the last opener of the slave closed it
      return;
    }
    if (!command.isEmpty()) {
      releaseSlave();
      silence.start();
    }
  }

  void clientGone() {
    silence.stop();
    // Bytes that arrived before the close are still a command the radio sees;
    // its answer has nobody to go to.
    if (!command.isEmpty()) {
      const QByteArray last = command;
      command.clear();
      handle(last, false);
      if (master < 0) return;
    }
    radio.linkClosed();
    ++session;
    outbox.clear();
    writable->setEnabled(false);
    resume();
  }

  void resume() {
    if (master < 0) return;
    if (holdSlave() || !masterHungUp()) {
      readable->setEnabled(true);
      return;
    }
    // The slave could not be taken back (held exclusively by a new client
    // that then left?): look again shortly rather than spin on POLLHUP.
    readable->setEnabled(false);
    retryHold.start();
  }

  void onSilence() {
    if (command.isEmpty()) return;
    const QByteArray whole = command;
    command.clear();
    handle(whole, true);
  }

  void handle(const QByteArray& bytes, bool deliver) {
    const QByteArray answer = radio.command(bytes);
    emit q->commandHandled(bytes, answer);
    if (radio.hungUp()) {
      // A radio that answered before the line dropped: the answer goes out first.
      if (deliver && !answer.isEmpty()) send(answer);
      closeAll();
      emit q->hungUp();
      return;
    }
    if (!deliver || answer.isEmpty()) return;
    // The radio's answer time counts from the end of the command, so the
    // silence that told it the command had ended is part of it.
    const int delay = std::max(radio.answerDelayMs(bytes) - kCommandSilenceMs, radio.faults().delayMs);
    if (delay > 0) {
      QTimer::singleShot(delay, Qt::PreciseTimer, q, [this, s = session, answer] {
        if (s == session) send(answer);
      });
    } else {
      send(answer);
    }
  }

  void send(const QByteArray& bytes) {
    if (master < 0) return;
    outbox += bytes;
    flush();
  }

  void flush() {
    while (!outbox.isEmpty()) {
      const ssize_t n = ::write(master, outbox.constData(), size_t(outbox.size()));
      if (n > 0) {
        outbox.remove(0, int(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        writable->setEnabled(true);
        return;
      }
      outbox.clear();  // the client went away; its close is seen on the read side
    }
    writable->setEnabled(false);
  }
};

PtyRadio::PtyRadio(QObject* parent) : QObject(parent), d(std::make_unique<Impl>(this)) {
  d->silence.setSingleShot(true);
  d->silence.setTimerType(Qt::PreciseTimer);
  d->silence.setInterval(kCommandSilenceMs);
  connect(&d->silence, &QTimer::timeout, this, [this] { d->onSilence(); });
  d->retryHold.setSingleShot(true);
  d->retryHold.setInterval(50);
  connect(&d->retryHold, &QTimer::timeout, this, [this] { d->resume(); });
}

PtyRadio::~PtyRadio() { d->closeAll(); }

bool PtyRadio::start(QString* error) {
  if (d->master >= 0) return true;
  d->master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (d->master < 0) return d->fail(error, "posix_openpt");
  ::fcntl(d->master, F_SETFD, FD_CLOEXEC);
  ::fcntl(d->master, F_SETFL, ::fcntl(d->master, F_GETFL) | O_NONBLOCK);
  if (::grantpt(d->master) != 0) return d->fail(error, "grantpt");
  if (::unlockpt(d->master) != 0) return d->fail(error, "unlockpt");
#ifdef __linux__
  char name[128];
  if (::ptsname_r(d->master, name, sizeof name) != 0) return d->fail(error, "ptsname_r");
#else
  const char* name = ::ptsname(d->master);
  if (!name) return d->fail(error, "ptsname");
#endif
  d->path = QString::fromLocal8Bit(name);
  if (!d->holdSlave()) return d->fail(error, "open slave");

  d->readable = new QSocketNotifier(d->master, QSocketNotifier::Read, this);
  connect(d->readable, &QSocketNotifier::activated, this, [this] { d->onReadable(); });
  d->writable = new QSocketNotifier(d->master, QSocketNotifier::Write, this);
  d->writable->setEnabled(false);
  connect(d->writable, &QSocketNotifier::activated, this, [this] { d->flush(); });
  return true;
}

QString PtyRadio::devicePath() const { return d->path; }

Radio& PtyRadio::radio() { return d->radio; }

}  // namespace pw::sim

#endif  // Q_OS_UNIX
