#pragma once
// A region of the radio's memory as a table: one row per field, and the range
// its read-back asks for. Positions in a reply, the reply's length and the
// trace's secret bytes are derived from the rows, so an offset is written once.

#include <cstdint>
#include <stdexcept>

#include "link/frames.h"

namespace pw {

enum class Encoding {
  PaddedText,    // count byte, text, 0xFF up to the width
  CountedText,   // count byte and text; the bytes after the text keep what they held
  Byte,          // one value byte
  ZeroPaddedId,  // count byte, then width - 1 characters, "0" in front of a shorter ID
  Command,       // bytes stored as they are
};

struct MemoryField {
  const char* name;
  std::uint16_t address;
  int width;  // bytes, count byte included
  Encoding encoding;
  bool secret;  // a password: a trace shows "**" for each of its bytes

  constexpr int end() const { return address + width; }
  // The longest text a counted field holds.
  constexpr int maxText() const { return width - 1; }
};

// The bytes a read of the region asks for.
struct ReadRange {
  std::uint16_t address;
  int count;

  constexpr bool covers(const MemoryField& f) const {
    return f.address >= address && f.end() <= address + count;
  }
  constexpr int replyLength() const { return frames::ReadReplyLength(count); }
  // 1-based position, in the reply's hex text, of the field's first byte: the
  // reply starts with 4 header bytes and takes 2 characters per byte. A field
  // the read does not cover stops the build where this is a constant.
  constexpr int pos(const MemoryField& f) const {
    return covers(f) ? 2 * (4 + f.address - address) + 1
                     : throw std::out_of_range("field outside the read");
  }
};

// The read of everything from the first field through the last.
constexpr ReadRange Spanning(const MemoryField& first, const MemoryField& last) {
  return {first.address, last.end() - first.address};
}

}  // namespace pw
