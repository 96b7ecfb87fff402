#pragma once
// The simulated radio: 256 bytes of configuration memory (0xFF when new), the
// dealer password that unlocks it (the count and text stored at 0x0048), and its
// answers. It sees one command at a time; transports decide where a command ends
// (the real radio tells commands apart by the silence between them).

#include <QByteArray>
#include <QRandomGenerator>
#include <cstdint>

namespace pw::sim {

// Where the line drops when the radio hangs up on a command.
enum class HangUpAt {
  Arrival,   // the command never reaches the radio
  Handled,   // the radio takes it (stores a write) but the answer is lost
  Answered,  // the answer goes out, then the line drops
};

struct Faults {
  bool silent = false;           // answers nothing at all
  bool wrongLoginReply = false;  // answers a good login with 0x15 instead of 0x06
  bool doubleAck = false;        // answers 0x06 0x06 wherever it would answer 0x06
  bool echo = false;             // echoes every command before its answer
  int delayMs = 0;               // the transport delays every answer by this much
  int readLengthDelta = 0;       // read replies carry this many bytes more (or fewer)
  bool withholdWriteAck = false; // stores write frames but never acknowledges them
  int hangUpAfter = -1;          // hangs up on the command after this many (-1: never)
  HangUpAt hangUpAt = HangUpAt::Arrival;
  bool garbage = false;          // answers every command with bytes that mean nothing
  bool alterReadBack = false;    // read replies carry their first data byte changed
  // Every lateEvery-th answer (0: none) comes lateMs later than the others: a
  // radio busy now and then, still answering inside the wait.
  int lateEvery = 0;
  int lateMs = 0;
};

// How long the radio takes to answer, from the end of a command to the first
// byte of its answer (the transports add it). Every real radio takes some time:
// it must see the silence that ends a command, and a write stores to flash
// before it is acknowledged.
struct AnswerTimes {
  int answerMs = 0;      // after every command
  int afterWriteMs = 0;  // more after a write frame (the flash store)
  int jitterMs = 0;      // up to this much more or less, at random
  quint32 seed = 1;      // the same seed gives the same times
};

class Radio {
 public:
  static constexpr int kMemorySize = 256;
  static constexpr std::uint16_t kPasswordAddress = 0x0048;

  // Factory state: every byte 0xFF, dealer password "708219" at 0x0048.
  Radio();

  // Handles one whole command and returns the bytes the radio sends back.
  QByteArray command(const QByteArray& bytes);
  // The link was closed: programming mode ends.
  void linkClosed();

  QByteArray& memory() { return memory_; }
  const QByteArray& memory() const { return memory_; }
  void setDealerPassword(const QByteArray& password);  // writes count + text at 0x0048
  QByteArray dealerPassword() const;

  Faults& faults() { return faults_; }
  // Setting them starts the jitter afresh from their seed.
  void setAnswerTimes(const AnswerTimes& times);
  const AnswerTimes& answerTimes() const { return times_; }
  // The time before the answer to `command` starts: its answer time, jitter
  // and the delay fault. Call it once per command, after command().
  int answerDelayMs(const QByteArray& command);
  bool loggedIn() const { return loggedIn_; }
  bool hungUp() const { return hungUp_; }
  int commandCount() const { return commands_; }

 private:
  QByteArray ack() const;
  QByteArray answer(const QByteArray& bytes);

  QByteArray memory_;
  Faults faults_;
  AnswerTimes times_;
  QRandomGenerator jitter_;
  bool echoOn_ = false;
  bool loggedIn_ = false;
  bool hungUp_ = false;
  int commands_ = 0;
};

}  // namespace pw::sim
