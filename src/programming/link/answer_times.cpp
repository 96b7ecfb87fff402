#include "programming/link/answer_times.h"

#include <algorithm>

namespace pw::programming {

std::optional<AnswerTime> AnswerTimer::sent(int bytes, qint64 nowNs) {
  const std::optional<AnswerTime> before = take();
  pending_ = true;
  // 10 bits a byte (start, 8 data, stop): the command's last byte leaves then.
  commandEndNs_ = nowNs + qint64(bytes) * 10 * 1'000'000'000LL / kBaud;
  firstNs_.reset();
  bytes_ = 0;
  return before;
}

void AnswerTimer::arrived(int count, qint64 nowNs) {
  if (!pending_) return;
  if (!firstNs_) firstNs_ = nowNs;
  lastNs_ = nowNs;
  bytes_ += count;
}

std::optional<AnswerTime> AnswerTimer::take() {
  if (!pending_) return std::nullopt;
  pending_ = false;
  AnswerTime t;
  t.bytes = bytes_;
  if (firstNs_) {
    // The command's end is reckoned from the baud rate; a driver that reports
    // the write late (or a link with no line at all) could make an answer
    // seem to come before it: a trace never shows a time below zero.
    t.firstMs = std::max(0.0, double(*firstNs_ - commandEndNs_) / 1e6);
    t.lastMs = std::max(t.firstMs, double(lastNs_ - commandEndNs_) / 1e6);
  }
  return t;
}

QString AnswerTimeText(const AnswerTime& time) {
  if (time.bytes == 0) return QStringLiteral("回答：没有");
  return QStringLiteral("回答：%1 字节，命令发完后 %2 ms 收到首字节，%3 ms 收到末字节")
      .arg(time.bytes)
      .arg(time.firstMs, 0, 'f', 1)
      .arg(time.lastMs, 0, 'f', 1);
}

}  // namespace pw::programming
