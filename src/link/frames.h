#pragma once
// The bytes the radio understands. Pure functions; no I/O.

#include <QByteArray>
#include <cstdint>

namespace pw::frames {

// "ATE0" and a carriage return: switches the radio's command echo off.
QByteArray EchoOff();
// The ASCII text "RKMB_DRX" (52 4B 4D 42 5F 44 52 58) and the dealer password bytes.
QByteArray Login(const QByteArray& password);
// 'W', address high, address low, count, data. Data must hold 1..255 bytes.
QByteArray Write(std::uint16_t address, const QByteArray& data);
// 'R', address high, address low, count (1..255).
QByteArray Read(std::uint16_t address, int count);

inline constexpr std::uint8_t kAck = 0x06;
inline constexpr char kLoginPrefix[] = "RKMB_DRX";

// Length of ReplyHex for a complete read reply of `count` bytes.
constexpr int ReadReplyLength(int count) { return 2 * (4 + count); }
// Bytes the radio answers a frame with when it takes it: 1 (the
// acknowledgement) for a write, 4 + count for a read; 0 for any other frame.
int AnswerLength(const QByteArray& frame);
// True when the reply text is exactly the acknowledgement byte.
bool IsAck(const QByteArray& replyHex);

}  // namespace pw::frames
