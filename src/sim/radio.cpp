/*
 * Plays the radio's side of the protocol on a block of memory. command() counts the command, has
 * answer() work out the plain reply and then bends it to the faults that are set; answer() keeps
 * the login and the memory. Once hung up, the radio stays silent. A transport calls command()
 * first and answerDelayMs() afterwards, because the delay depends on the command count.
 */
#include "sim/radio.h"

#include "link/frames.h"

#include <algorithm>

namespace pw::sim {

Radio::Radio() : memory_(kMemorySize, char(0xFF)) { setDealerPassword("708219"); }

void Radio::setDealerPassword(const QByteArray& password) {
  memory_[kPasswordAddress] = char(password.size());
  memory_.replace(kPasswordAddress + 1, password.size(), password);
}

QByteArray Radio::dealerPassword() const {
  const int count = static_cast<unsigned char>(memory_[kPasswordAddress]);
  // An erased count byte reads 0xFF, or 255, and so counts as no password.
  if (count < 1 || count > 7) return QByteArray();  // no valid password: nothing unlocks
  return memory_.mid(kPasswordAddress + 1, count);
}

void Radio::setAnswerTimes(const AnswerTimes& times) {
  times_ = times;
  jitter_.seed(times.seed);
}

int Radio::answerDelayMs(const QByteArray& command) {
  int ms = times_.answerMs + faults_.delayMs;
  if (faults_.lateEvery > 0 && commands_ % faults_.lateEvery == 0) ms += faults_.lateMs;
  if (command.startsWith('W') && command.size() > 4) ms += times_.afterWriteMs;
  // With jitterMs 3, bounded(7) draws 0 to 6, and taking off 3 leaves -3 to 3. A draw moves the
  // generator on, so an extra call shifts later times.
  if (times_.jitterMs > 0) ms += int(jitter_.bounded(2 * times_.jitterMs + 1)) - times_.jitterMs;
  return std::max(ms, 0);
}

void Radio::linkClosed() { loggedIn_ = false; }

QByteArray Radio::ack() const {
  return faults_.doubleAck ? QByteArray("\x06\x06", 2) : QByteArray(1, char(frames::kAck));
}

QByteArray Radio::command(const QByteArray& bytes) {
  if (hungUp_ || bytes.isEmpty()) return QByteArray();
  ++commands_;
  // With hangUpAfter 2 the first two commands pass and the third hangs up; 0 hangs up on the
  // first.
  const bool hangingUp = faults_.hangUpAfter >= 0 && commands_ > faults_.hangUpAfter;
  if (hangingUp && faults_.hangUpAt == HangUpAt::Arrival) {
    hungUp_ = true;
    loggedIn_ = false;
    return QByteArray();
  }
  QByteArray reply = answer(bytes);
  if (faults_.silent) reply.clear();
  if (faults_.garbage) reply = QByteArrayLiteral("\x15\xAA\x55\r\n");
  // echoOn_ is read after answer() ran, so ATE1 is itself echoed and, without the echo fault, ATE0
  // is not.
  if ((echoOn_ || faults_.echo) && !faults_.silent) reply.prepend(bytes);
  if (hangingUp) {
    hungUp_ = true;
    loggedIn_ = false;
    if (faults_.hangUpAt == HangUpAt::Handled) return QByteArray();
  }
  return reply;
}

QByteArray Radio::answer(const QByteArray& bytes) {
  if (bytes.startsWith("AT")) {
    const QByteArray at = bytes.trimmed().toUpper();
    if (at == "ATE0") echoOn_ = false;
    else if (at == "ATE1") echoOn_ = true;
    return QByteArrayLiteral("\r\nOK\r\n");
  }
  const QByteArray prefix(frames::kLoginPrefix);
  if (bytes.startsWith(prefix)) {
    const QByteArray expected = dealerPassword();
    if (expected.isEmpty() || bytes.mid(prefix.size()) != expected) return QByteArray();
    loggedIn_ = true;
    return faults_.wrongLoginReply ? QByteArray(1, char(0x15)) : ack();
  }
  if (!loggedIn_ || bytes.size() < 4) return QByteArray();
  const int address = (static_cast<unsigned char>(bytes[1]) << 8) |
                      static_cast<unsigned char>(bytes[2]);
  const int count = static_cast<unsigned char>(bytes[3]);
  // The end may touch the memory's size: address 250 takes 6 bytes but not 7.
  if (count == 0 || address + count > kMemorySize) return QByteArray();
  if (bytes[0] == 'W') {
    // A frame whose data disagrees with its count is not a command the radio takes.
    if (bytes.size() != 4 + count) return QByteArray();
    // As many bytes go in as come out, so the memory keeps its size. A write over kPasswordAddress
    // changes the password for the next login.
    memory_.replace(address, count, bytes.mid(4));
    return faults_.withholdWriteAck ? QByteArray() : ack();
  }
  if (bytes[0] == 'R' && bytes.size() == 4) {
    QByteArray reply = bytes.left(4) + memory_.mid(address, count);
    if (faults_.alterReadBack && count > 0) reply[4] = char(reply[4] ^ 0x01);
    if (faults_.readLengthDelta > 0) reply.append(faults_.readLengthDelta, char(0xFF));
    else if (faults_.readLengthDelta < 0) reply.chop(-faults_.readLengthDelta);
    return reply;
  }
  return QByteArray();
}

}  // namespace pw::sim
