#pragma once
// Where the boot messages live in the radio's memory.
//
//          +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F
// 0x0080  |n |message 1                                   .
// 0x0090  .        |n |message 2                          .
// 0x00A0  .                 |
//
// n: count byte, 0 for an empty message; a shorter text leaves the old bytes
// after it. The GPS settings share these addresses. Each message is written in
// a frame of its own; one read takes both.

#include <array>

#include "pages/common/layout.h"

namespace pw::boot::layout {

//            name              address width  encoding              secret
inline constexpr MemoryField
    kMessage1{"boot message 1", 0x0080, 19,    Encoding::CountedText, false},
    kMessage2{"boot message 2", 0x0093, 19,    Encoding::CountedText, false};

// Internal to each file: MinGW's linker took the inline table for two
// different definitions (writable in one object, read-only in another).
[[maybe_unused]] constexpr std::array kFields{kMessage1, kMessage2};
inline constexpr ReadRange kRead = Spanning(kMessage1, kMessage2);

}  // namespace pw::boot::layout
