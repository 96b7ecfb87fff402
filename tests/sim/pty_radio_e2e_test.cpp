// PtyRadio with the test as its client on the slave side of the pseudo-terminal.
#include "sim/pty_radio.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "support/hex.h"
#include "support/wait_until.h"

namespace pw::sim {
namespace {

using test::Hex;
using test::Spaced;
using test::WaitUntil;

// Has to go out in one send, since a silence in the middle would end the command early.
const QByteArray kLogin = QByteArray("RKMB_DRX") + "708219";

// The program's end of the cable, as a bare descriptor.
class Client {
 public:
  explicit Client(const QString& path) {
    // Non-blocking, so that take() can return when nothing is waiting, and never the test's
    // controlling terminal. Raw mode below keeps the terminal layer from echoing, translating or
    // holding back bytes until a newline.
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio{};
    if (fd_ >= 0 && ::tcgetattr(fd_, &tio) == 0) {
      ::cfmakeraw(&tio);
      ::tcsetattr(fd_, TCSANOW, &tio);
    }
  }
  ~Client() { close(); }
  bool ok() const { return fd_ >= 0; }
  // A short write counts as a failure. The ASSERT leaves only this function, so the calling test
  // goes on to its next line.
  void send(const QByteArray& bytes) {
    ASSERT_EQ(::write(fd_, bytes.constData(), size_t(bytes.size())), bytes.size());
  }
  QByteArray take() {
    char buffer[1024];
    for (;;) {
      // Reads until nothing is left, the line has ended or an error comes; only an interrupted
      // call is tried again.
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) received_.append(buffer, int(n));
      else if (!(n < 0 && errno == EINTR)) break;
    }
    const QByteArray out = received_;
    received_.clear();
    return out;
  }
  // Waits (processing events) until `count` bytes have come.
  QByteArray takeAtLeast(int count) {
    QByteArray got;
    // The outcome of the wait is not checked: if too little comes, the caller's comparison fails
    // and shows what did. More than `count` bytes may be returned, so a surplus byte is caught as
    // well.
    WaitUntil([&] {
      got += take();
      return got.size() >= count;
    });
    return got;
  }
  bool hungUp() const {
    pollfd p{fd_, POLLIN, 0};
    // A zero timeout makes this a plain look at the state. poll reports POLLHUP without being
    // asked for it.
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    // Marks the descriptor as gone, so a test may close early and the destructor will not close it
    // again.
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  QByteArray received_;
};

class PtyRadioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    ASSERT_TRUE(pty.start(&error)) << error.toStdString();
    connect();
  }
  void connect() {
    client = std::make_unique<Client>(pty.devicePath());
    ASSERT_TRUE(client->ok());
  }
  // A silence well past the one that ends a command.
  static void Pause() { PumpDelay(PtyRadio::kCommandSilenceMs * 5); }

  // Declared before the client so that it is destroyed after it: the slave side closes first.
  PtyRadio pty;
  std::unique_ptr<Client> client;
};

TEST_F(PtyRadioTest, AnswersOverThePseudoTerminal) {
  client->send(kLogin);
  EXPECT_EQ(Spaced(client->takeAtLeast(1)), "06");
  // 57 writes and 52 reads, each followed by a two-byte address and a count. A read's answer
  // repeats that header before the data, hence 4 + 2 = 6 bytes below.
  client->send(Hex("57 00 10 02 31 32"));
  EXPECT_EQ(Spaced(client->takeAtLeast(1)), "06");
  client->send(Hex("52 00 10 02"));
  EXPECT_EQ(Spaced(client->takeAtLeast(6)), "52 00 10 02 31 32");
  EXPECT_EQ(pty.radio().memory().mid(0x10, 2), "12");
}

TEST_F(PtyRadioTest, SilenceSeparatesCommands) {
  // Each signal carries the command and then its answer, which is empty when the radio stays
  // silent. The joined bytes give one signal and the separated ones two, three in all.
  QSignalSpy handled(&pty, &PtyRadio::commandHandled);
  // Two writes with no pause between them are one command (and this one is
  // refused, as the data disagrees with the count) ...
  client->send(kLogin);
  client->send(Hex("57 00 10 01 AA"));
  Pause();
  // ... while the same bytes with a silence between them are two.
  client->send(kLogin);
  Pause();
  client->send(Hex("57 00 10 01 AA"));
  ASSERT_TRUE(WaitUntil([&] { return handled.count() == 3; }));
  EXPECT_EQ(Spaced(handled.at(0).at(0).toByteArray()), Spaced(kLogin + Hex("57 00 10 01 AA")));
  EXPECT_EQ(handled.at(0).at(1).toByteArray(), QByteArray());
  EXPECT_EQ(handled.at(1).at(0).toByteArray(), kLogin);
  EXPECT_EQ(Spaced(handled.at(2).at(0).toByteArray()), "57 00 10 01 AA");
  EXPECT_EQ(Spaced(handled.at(2).at(1).toByteArray()), "06");
}

TEST_F(PtyRadioTest, DelayedAnswerComesNoEarlierThanItsDelay) {
  pty.radio().faults().delayMs = 200;
  QElapsedTimer clock;
  // Started before the send, so the measured time cannot be shorter than the radio's delay.
  clock.start();
  client->send(kLogin);
  EXPECT_EQ(Spaced(client->takeAtLeast(1)), "06");
  EXPECT_GE(clock.elapsed(), 200);
}

TEST_F(PtyRadioTest, ClientCloseEndsProgrammingModeAndTheNextOpenWorks) {
  for (int session = 0; session < 3; ++session) {
    SCOPED_TRACE(session);
    client->send(kLogin);
    ASSERT_EQ(Spaced(client->takeAtLeast(1)), "06");
    ASSERT_TRUE(pty.radio().loggedIn());
    client->close();
    // The radio learns of the close while events are processed, so the test must wait for it
    // before opening the line again.
    ASSERT_TRUE(WaitUntil([&] { return !pty.radio().loggedIn(); }));
    connect();
    // Without a login the radio takes no frame.
    client->send(Hex("52 00 10 01"));
    Pause();
    // Silence cannot be waited for as an answer can, so a full pause passes before looking.
    EXPECT_EQ(client->take(), QByteArray());
  }
}

TEST_F(PtyRadioTest, CommandCutOffByTheCloseStillReachesTheRadio) {
  client->send(kLogin);
  ASSERT_EQ(Spaced(client->takeAtLeast(1)), "06");
  client->send(Hex("57 00 10 01 AA"));
  client->close();
  // The end of the login shows that the close has been handled; by then the write must have been
  // carried out, though its answer was never awaited.
  ASSERT_TRUE(WaitUntil([&] { return !pty.radio().loggedIn(); }));
  // Without the cast, a signed char holding 0xAA would compare as -86.
  EXPECT_EQ(quint8(pty.radio().memory()[0x10]), 0xAA);
}

TEST_F(PtyRadioTest, HangUpFaultClosesTheLine) {
  QSignalSpy hungUp(&pty, &PtyRadio::hungUp);
  // One command is still answered, the login; the line drops at the next.
  pty.radio().faults().hangUpAfter = 1;
  client->send(kLogin);
  ASSERT_EQ(Spaced(client->takeAtLeast(1)), "06");
  client->send(Hex("52 00 10 01"));
  ASSERT_TRUE(WaitUntil([&] { return client->hungUp(); }));
  EXPECT_EQ(hungUp.count(), 1);
  client->close();
  EXPECT_FALSE(Client(pty.devicePath()).ok());
}

// The command line serves one radio per thread.
TEST(PtyRadioThread, ServesFromAWorkerThread) {
  QThread worker;
  // Has no parent, as moveToThread requires. It is deleted in the worker when that thread
  // finishes, so the pointer must not be used after the wait below.
  auto* pty = new PtyRadio;
  pty->moveToThread(&worker);
  QObject::connect(&worker, &QThread::finished, pty, &QObject::deleteLater);
  worker.start();
  bool started = false;
  // Runs start() on the worker and blocks until it is done, so `started` is set before it is read
  // and the device path is ready for the client.
  QMetaObject::invokeMethod(pty, [&] { started = pty->start(); }, Qt::BlockingQueuedConnection);
  ASSERT_TRUE(started);

  Client client(pty->devicePath());
  ASSERT_TRUE(client.ok());
  client.send(kLogin);
  EXPECT_EQ(Spaced(client.takeAtLeast(1)), "06");
  client.close();
  worker.quit();
  // The QThread is a local and must not be destroyed while its thread still runs.
  worker.wait();
}

}  // namespace
}  // namespace pw::sim
