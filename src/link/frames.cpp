/*
 * Builds the radio's command frames and judges its replies: AnswerLength works from the raw frame
 * sent, IsAck from the reply's hex text.
 */
#include "link/frames.h"

#include <cassert>

namespace pw::frames {

QByteArray EchoOff() { return QByteArrayLiteral("ATE0\r"); }

QByteArray Login(const QByteArray& password) { return QByteArray(kLoginPrefix) + password; }

QByteArray Write(std::uint16_t address, const QByteArray& data) {
  assert(!data.isEmpty() && data.size() <= 255);
  QByteArray frame;
  frame.reserve(4 + data.size());
  frame.append('W');
  frame.append(char(address >> 8));
  // High byte first: address 0x1234 goes out as 12 34.
  frame.append(char(address & 0xFF));
  frame.append(char(data.size()));
  frame.append(data);
  return frame;
}

QByteArray Read(std::uint16_t address, int count) {
  assert(count >= 1 && count <= 255);
  QByteArray frame;
  frame.append('R');
  frame.append(char(address >> 8));
  frame.append(char(address & 0xFF));
  frame.append(char(count));
  return frame;
}

int AnswerLength(const QByteArray& frame) {
  if (frame.size() < 4) return 0;
  if (frame[0] == 'W') return 1;
  // The cast keeps counts above 127 from turning negative where char is signed; a count of 16
  // gives 20.
  if (frame[0] == 'R') return 4 + static_cast<unsigned char>(frame[3]);
  return 0;
}

bool IsAck(const QByteArray& replyHex) { return replyHex == "06"; }

}  // namespace pw::frames
