#pragma once
// Splits a fuzzer's input into the pieces a target needs, without ever
// reading past its end.

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace pw::fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : bytes_(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))) {}

  bool empty() const { return pos_ >= bytes_.size(); }
  std::uint8_t byte() { return empty() ? 0 : std::uint8_t(bytes_[pos_++]); }
  // Up to `max` bytes, the count taken from the input itself.
  QByteArray piece(int max) {
    const int n = qMin(int(byte()) % (max + 1), int(bytes_.size() - pos_));
    const QByteArray out = bytes_.mid(pos_, n);
    pos_ += n;
    return out;
  }
  QByteArray rest() {
    const QByteArray out = bytes_.mid(pos_);
    pos_ = bytes_.size();
    return out;
  }

 private:
  QByteArray bytes_;
  qsizetype pos_ = 0;
};

}  // namespace pw::fuzz
