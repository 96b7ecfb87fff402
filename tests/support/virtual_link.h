#pragma once
// A Link on virtual time that hands every write to an in-process simulated
// radio. An answer arrives `latency` + the radio's own delay + 100 ms (the
// silence that ends a receive chunk) after its command; pumpDelay advances the
// clock, delivers what has arrived by then and processes pending Qt events, so a
// three-attempt failure costs milliseconds of real time.

#include <QList>
#include <functional>

#include "link/link.h"
#include "sim/radio.h"

namespace pw::sim {

class VirtualLink : public Link {
  Q_OBJECT
 public:
  struct Event {
    enum Kind { Open, OpenFailed, Write, Wait, Clear, Close, Await };
    Kind kind;
    qint64 at;       // virtual milliseconds
    QByteArray bytes;  // Write: the bytes sent
    int ms = 0;        // Wait, Await: the wait asked for (Await: its deadline)
  };

  explicit VirtualLink(Radio& radio, QObject* parent = nullptr);

  void setDeviceName(const QString& name) override { name_ = name; }
  QString deviceName() const override { return name_; }
  void open() override;
  bool isOpen() const override { return open_; }
  void write(const QByteArray& bytes) override;
  void close() override;
  QByteArray replyHex() const override { return reply_; }
  void clearReply() override;
  void pumpDelay(int ms) override;
  // Quick timing on the virtual clock: an answer's last byte arrives when its
  // chunk would end, less the chunk's silence.
  bool awaitAnswer(int expectedBytes, int quietMs, int deadlineMs) override;

  // Test controls.
  void setLatency(int ms) { latency_ = ms; }
  // Empty: opens.
  void setOpenError(const QString& error, OpenFailure cause = OpenFailure::InUse,
                    std::optional<LockHolder> holder = std::nullopt) {
    openError_ = error;
    openCause_ = cause;
    openHolder_ = std::move(holder);
  }
  void setRadioAttached(bool attached) { attached_ = attached; }   // false: no radio on the cable
  // Another radio on the cable (one unplugged, the next plugged in).
  void setRadio(Radio& radio) { radio_ = &radio; }
  // Called once per turn of pumpDelay with the virtual time, after events were processed.
  std::function<void(qint64)> onTurn;

  qint64 now() const { return now_; }
  const QList<Event>& events() const { return events_; }
  QList<QByteArray> writes() const;
  QList<int> waits() const;
  // Sum of all waits asked for (not quick timing's), in virtual milliseconds.
  qint64 waited() const;
  int opens() const;
  void clearEvents() { events_.clear(); }

 private:
  struct Pending {
    qint64 at;
    QByteArray bytes;
    bool thenHangUp = false;
  };
  void deliverUntil(qint64 t);

  Radio* radio_;
  QString name_;
  QString openError_;
  OpenFailure openCause_ = OpenFailure::InUse;
  std::optional<LockHolder> openHolder_;
  bool attached_ = true;
  bool open_ = false;
  int latency_ = 10;
  qint64 now_ = 0;
  QByteArray reply_;
  QList<Pending> pending_;
  QList<Event> events_;
};

}  // namespace pw::sim
