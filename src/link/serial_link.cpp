#include "link/serial_link.h"

#include "link/comm.h"
#include "link/pump_delay.h"

#include <QDeadlineTimer>
#include <algorithm>

namespace pw {

SerialLink::SerialLink(QObject* parent) : Link(parent), Comm1(std::make_unique<Comm>(this)) {
  connect(Comm1.get(), &Comm::receiveData, this, &SerialLink::Comm1ReceiveData);
  connect(Comm1.get(), &Comm::hungUp, this, &Link::hungUp);
  connect(Comm1.get(), &Comm::bytesArrived, this, &Link::arrived);
}

SerialLink::~SerialLink() = default;

void SerialLink::setDeviceName(const QString& name) { Comm1->setCommName(name); }

QString SerialLink::deviceName() const { return Comm1->commName(); }

void SerialLink::open() { Comm1->open(); }

bool SerialLink::isOpen() const { return Comm1->isOpen(); }

void SerialLink::write(const QByteArray& bytes) {
  if (Comm1->write(bytes)) emit sent(bytes);
}

void SerialLink::close() { Comm1->close(); }

void SerialLink::pumpDelay(int ms) { PumpDelay(ms); }

bool SerialLink::awaitAnswer(int expectedBytes, int quietMs, int deadlineMs) {
  // Looked at every kLookMs: bytes wake nobody before their chunk ends, and a
  // few milliseconds are nothing beside the radio's own answer time.
  constexpr int kLookMs = 2;
  const QDeadlineTimer deadline(std::max(deadlineMs, 0), Qt::PreciseTimer);
  const int wanted = std::max(expectedBytes, 1);
  // Counted from here: what came before (an earlier command's answer) has been waited for.
  const int before = int(replyHex_.size() / 2) + Comm1->heldBytes();
  for (;;) {
    const qint64 remaining = deadline.remainingTime();
    if (remaining <= 0 || !Comm1->isOpen()) {
      // The rest of the wait as pumpDelay would spend it (a hang-up is the
      // caller's to judge): at least one turn of events.
      PumpDelay(int(std::max<qint64>(remaining, 0)));
      return false;
    }
    qint64 step = std::min<qint64>(remaining, kLookMs);
    const int have = int(replyHex_.size() / 2) + Comm1->heldBytes() - before;
    if (have >= wanted) {
      const qint64 quiet = Comm1->msSinceLastByte();
      // Taken early only when the whole wait would have taken these bytes as
      // well: their chunk ends (after its silence) before the deadline. A later
      // answer is left to the deadline and judged as the whole wait judges it.
      if (quiet >= 0 && remaining + quiet >= Comm::kChunkSilenceMs) {
        if (quiet >= quietMs) {
          Comm1->endChunkNow();
          return true;
        }
        step = std::min<qint64>(remaining, std::max<qint64>(quietMs - quiet, 1));
      }
    }
    PumpDelay(int(step));
  }
}

void SerialLink::Comm1ReceiveData(const QByteArray& chunk) {
  replyHex_ += chunk.toHex().toUpper();
  emit received(chunk);
}

}  // namespace pw
