#pragma once
// `--trace FILE`: a timestamped hex record of everything sent to and received
// from each radio, one line per chunk, passwords masked. Every port of a batch
// writes into the one file, each line naming its port.

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QObject>
#include <QString>

#include "pages/common/exchange_events.h"
#include "programming/link/answer_times.h"
#include "programming/link/trace_mask.h"

namespace pw::programming {

class ObservedLink;

class TraceFile {
 public:
  // Creates or empties a regular file, readable by its owner only; a device
  // or FIFO is written into as it is, its mode untouched. False with a
  // message when it cannot.
  bool open(const QString& path, QString* error);
  // Safe to call from any thread.
  void line(const QString& port, const QString& what);
  // Why a line could not be written (a full disk); empty while all were.
  QString error() const;

 private:
  mutable QMutex mutex_;
  QFile file_;
  QString error_;
};

// A step of an exchange as a line of its own, between the bytes it explains.
void TraceStep(TraceFile& file, const QString& port, const ExchangeEvent& event);

// Follows one link for the trace; lives on the link's thread. After each
// command's answer (before the next command, or the close) a line gives the
// answer's times.
class TraceTap : public QObject {
 public:
  TraceTap(ObservedLink& link, const QString& port, TraceFile& file);

 private:
  void answered(const std::optional<AnswerTime>& time);

  TraceMask mask_;
  QString port_;
  TraceFile& file_;
  QElapsedTimer clock_;
  AnswerTimer answers_;
};

}  // namespace pw::programming
