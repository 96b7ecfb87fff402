#pragma once
// The conversation's view of the serial line: the device name, open/write/close,
// the reply text (upper-case hex of every byte received since the last clear)
// and the wait that keeps processing events. Production: SerialLink (Comm1 on
// QSerialPort). Tests: a link on virtual time that talks to the simulated radio.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>
#include <stdexcept>
#include <utility>

#include "link/timing.h"

namespace pw {

// Why a port would not open. QSerialPort lumps some of these together; the
// link tells them apart so that the command line can say what to do.
enum class OpenFailure {
  AlreadyOpen,
  Missing,
  InUse,
  PermissionDenied,
  NotSerialPort,
  NameTooLong,      // longer than the system takes for a path (or for the port's lock file)
  SessionTerminal,  // someone's terminal (a shell's, or our own): never a radio's line
  Other,
};

// Who a port's lock file says holds the port.
struct LockHolder {
  qint64 pid = 0;
  QString program;  // empty when nobody says
  QString host;     // empty when the file does not say
};

// Raised by Link::open when the port cannot be opened. Exchanges turn it into
// "串口已经被使用!"; the cause and the reason in words travel with it, and for
// a port in use the holder its lock file names, when one does (the reason
// already names it).
class LinkError : public std::runtime_error {
 public:
  LinkError(OpenFailure cause, const QString& reason, std::optional<LockHolder> holder = std::nullopt)
      : std::runtime_error(reason.toStdString()), cause_(cause), reason_(reason), holder_(std::move(holder)) {}
  OpenFailure cause() const { return cause_; }
  const QString& reason() const { return reason_; }
  const std::optional<LockHolder>& lockHolder() const { return holder_; }

 private:
  OpenFailure cause_;
  QString reason_;
  std::optional<LockHolder> holder_;
};

class Link : public QObject {
  Q_OBJECT
 public:
  explicit Link(QObject* parent = nullptr) : QObject(parent) {}
  ~Link() override = default;

  virtual void setDeviceName(const QString& name) = 0;
  virtual QString deviceName() const = 0;
  // Throws LinkError on failure; the link then stays closed.
  virtual void open() = 0;
  virtual bool isOpen() const = 0;
  // Queues the bytes and returns at once. A closed link or empty data sends nothing.
  virtual void write(const QByteArray& bytes) = 0;
  // Closing a closed link does nothing.
  virtual void close() = 0;

  // ReplyHex: two upper-case hex digits per byte received since the last clear.
  virtual QByteArray replyHex() const = 0;
  virtual void clearReply() = 0;

  // Waits at least `ms` milliseconds while events keep being processed; at least
  // one turn of event processing even for ms <= 0.
  virtual void pumpDelay(int ms) = 0;

  // Quick timing's wait: like pumpDelay(deadlineMs), but returns early once at
  // least max(expectedBytes, 1) bytes have arrived during this wait, the
  // line has then stayed quiet for `quietMs`, and they came early enough that
  // the whole wait would have put them in the reply text too. On an early
  // return the reply text holds every byte received so far; otherwise it holds
  // what pumpDelay would have left in it. True when it returned early. A link
  // that cannot see bytes before they reach the reply text waits the whole time.
  virtual bool awaitAnswer(int expectedBytes, int quietMs, int deadlineMs) {
    Q_UNUSED(expectedBytes);
    Q_UNUSED(quietMs);
    pumpDelay(deadlineMs);
    return false;
  }

  // The timing exchanges on this link use (the setting, or the command line's choice).
  Timing timing() const { return timing_; }
  void setTiming(Timing timing) { timing_ = timing; }

  // One exchange at a time on the one link. Windows watch busyChanged to keep
  // their exchange buttons out of reach while another exchange runs.
  bool isBusy() const { return busy_; }
  bool tryAcquire() {
    if (busy_) return false;
    busy_ = true;
    emit busyChanged(true);
    return true;
  }
  void release() {
    if (!busy_) return;
    busy_ = false;
    emit busyChanged(false);
  }

 signals:
  void busyChanged(bool busy);
  // Every chunk as it arrives (for traces); ReplyHex is already updated.
  void received(const QByteArray& chunk);
  // Every write that was actually queued (for traces).
  void sent(const QByteArray& bytes);
  // Bytes came off the line, before they make up a chunk (for the answer
  // times a trace shows). Links that cannot tell say nothing.
  void arrived(int count);
  // The device went away while open (hang-up, read error, the node removed);
  // the link is closed. What arrived before it has been delivered.
  void hungUp();

 private:
  bool busy_ = false;
  Timing timing_ = Timing::Fixed;
};

// Holds the link for the lifetime of an exchange; releases it on every path.
class ExchangeLock {
 public:
  explicit ExchangeLock(Link& link) : link_(link), held_(link.tryAcquire()) {}
  ~ExchangeLock() {
    if (held_) link_.release();
  }
  ExchangeLock(const ExchangeLock&) = delete;
  ExchangeLock& operator=(const ExchangeLock&) = delete;
  bool held() const { return held_; }

 private:
  Link& link_;
  bool held_;
};

}  // namespace pw
