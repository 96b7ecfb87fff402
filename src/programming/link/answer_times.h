#pragma once
// The radio's answer times, as a dealer reads them from a trace to see whether
// quick timing has room: for each command, from the moment its last byte has
// gone out on the line to the first and the last byte of its answer.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace pw::programming {

struct AnswerTime {
  double firstMs = 0;  // may be slightly below 0: the end of a command is reckoned from 57600 baud
  double lastMs = 0;
  int bytes = 0;
};

// Fed with the link's sends and raw arrivals on one clock (nanoseconds).
class AnswerTimer {
 public:
  static constexpr int kBaud = 57600;

  // A command went out; the answer to the one before it is taken (see take()).
  std::optional<AnswerTime> sent(int bytes, qint64 nowNs);
  void arrived(int count, qint64 nowNs);
  // The answer to the command sent last, once: nothing when no command is
  // pending. A command nothing answered gives an answer of 0 bytes.
  std::optional<AnswerTime> take();

 private:
  bool pending_ = false;
  qint64 commandEndNs_ = 0;
  std::optional<qint64> firstNs_;
  qint64 lastNs_ = 0;
  int bytes_ = 0;
};

// "-- 回答：…" for a trace.
QString AnswerTimeText(const AnswerTime& time);

}  // namespace pw::programming
