/*
 * Turns writes into timed answers and moves a virtual clock to hand them over. write() asks the
 * radio at once and queues its answer in pending_; pumpDelay() and awaitAnswer() take due answers
 * from that queue, append them as hex to reply_ and emit the signals. Calls are also logged in
 * events_, from which the counting methods at the end work. close() empties the queue, so a loop
 * taking from it must stop once the link is closed.
 */
#include "support/virtual_link.h"

#include <QCoreApplication>
#include <algorithm>

namespace pw::sim {

namespace {
constexpr int kChunkSilenceMs = 100;
}

VirtualLink::VirtualLink(Radio& radio, QObject* parent) : Link(parent), radio_(&radio) {}

void VirtualLink::open() {
  if (open_ || !openError_.isEmpty()) {
    // A link already open is refused as such even when an open error is set. The failed try is
    // logged as OpenFailed, so opens() does not count it.
    events_.append({Event::OpenFailed, now_, {}, 0});
    throw open_ ? LinkError(OpenFailure::AlreadyOpen, QStringLiteral("already open"))
                : LinkError(openCause_, openError_, openHolder_);
  }
  open_ = true;
  events_.append({Event::Open, now_, {}, 0});
}

void VirtualLink::write(const QByteArray& bytes) {
  if (!open_ || bytes.isEmpty()) return;
  events_.append({Event::Write, now_, bytes, 0});
  // Emitted before the attachment check, so listeners also see frames sent while no radio is on
  // the cable.
  emit sent(bytes);
  if (!attached_) return;
  const QByteArray answer = radio_->command(bytes);
  if (radio_->hungUp() && answer.isEmpty()) {  // the device went away: the link closes itself
    close();
    emit hungUp();
    return;
  }
  if (answer.isEmpty()) return;
  const qint64 at = now_ + latency_ + radio_->answerDelayMs(bytes) + kChunkSilenceMs;
  // A radio that answers and then hangs up: the line drops as the answer ends.
  pending_.append({at, answer, radio_->hungUp()});
  // A later write's answer may be due first; the stable sort keeps write order for equal times.
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const Pending& a, const Pending& b) { return a.at < b.at; });
}

void VirtualLink::close() {
  if (!open_) return;
  open_ = false;
  pending_.clear();  // bytes not yet read are discarded
  radio_->linkClosed();
  events_.append({Event::Close, now_, {}, 0});
}

void VirtualLink::clearReply() {
  reply_.clear();
  events_.append({Event::Clear, now_, {}, 0});
}

void VirtualLink::deliverUntil(qint64 t) {
  while (!pending_.isEmpty() && pending_.first().at <= t) {
    const Pending p = pending_.takeFirst();
    // The clock steps to the arrival so that slots see that time; max keeps it from running
    // backwards.
    now_ = std::max(now_, p.at);
    reply_ += p.bytes.toHex().toUpper();
    emit arrived(int(p.bytes.size()));
    emit received(p.bytes);
    QCoreApplication::processEvents();
    if (p.thenHangUp) {
      close();
      emit hungUp();
      return;
    }
  }
}

void VirtualLink::pumpDelay(int ms) {
  events_.append({Event::Wait, now_, {}, ms});
  const qint64 target = now_ + std::max(ms, 0);
  deliverUntil(target);
  now_ = target;
  QCoreApplication::processEvents();
  if (onTurn) onTurn(now_);
}

bool VirtualLink::awaitAnswer(int expectedBytes, int quietMs, int deadlineMs) {
  events_.append({Event::Await, now_, {}, deadlineMs});
  const qint64 deadline = now_ + std::max(deadlineMs, 0);
  const int wanted = std::max(expectedBytes, 1);
  // An answer's last byte arrives kChunkSilenceMs before its chunk ends.
  int have = 0;  // during this wait
  for (int i = 0; i < pending_.size(); ++i) {
    have += int(pending_[i].bytes.size());
    const qint64 last = pending_[i].at - kChunkSilenceMs;
    if (have < wanted) continue;
    if (pending_[i].at > deadline) break;  // the whole wait would not take it: judged at the deadline
    // With latency 10 and no radio delay, a write at 0 gives `at` 110 and `last` 10; with quietMs
    // 20 the answer is taken at 30, where pumpDelay would have to reach 110.
    const qint64 taken = std::max(now_, last + quietMs);
    if (taken > deadline) break;
    // In that example, a second chunk due at 125 has its last byte at 25, before 30, so the quiet
    // time starts again from there.
    if (i + 1 < pending_.size() && pending_[i + 1].at - kChunkSilenceMs <= taken) continue;  // not quiet yet
    for (int k = 0; k <= i && open_; ++k) {
      const Pending p = pending_.takeFirst();
      reply_ += p.bytes.toHex().toUpper();
      emit arrived(int(p.bytes.size()));
      emit received(p.bytes);
      if (p.thenHangUp) {
        now_ = taken;
        close();
        emit hungUp();
      }
    }
    now_ = taken;
    QCoreApplication::processEvents();
    if (onTurn) onTurn(now_);
    return true;
  }
  // Chunks that ended by the deadline still reach reply_, though the result is false.
  deliverUntil(deadline);
  now_ = deadline;
  QCoreApplication::processEvents();
  if (onTurn) onTurn(now_);
  return false;
}

QList<QByteArray> VirtualLink::writes() const {
  QList<QByteArray> out;
  for (const Event& e : events_)
    if (e.kind == Event::Write) out.append(e.bytes);
  return out;
}

QList<int> VirtualLink::waits() const {
  QList<int> out;
  for (const Event& e : events_)
    if (e.kind == Event::Wait) out.append(e.ms);
  return out;
}

qint64 VirtualLink::waited() const {
  qint64 sum = 0;
  for (int w : waits()) sum += w;
  return sum;
}

int VirtualLink::opens() const {
  return int(std::count_if(events_.begin(), events_.end(),
                           [](const Event& e) { return e.kind == Event::Open; }));
}

}  // namespace pw::sim
