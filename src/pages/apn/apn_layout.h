#pragma once
// Where the APN settings live in the radio's memory.
//
//          +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F
// 0x0050  |n |APN name                                    .
// 0x0060  .                                               |
// 0x0070  |n |APN password                                |  secret
// 0x0080  |boot message bytes: read back, not looked at   |
//
// n: count byte; a shorter text leaves the old bytes after it. Each field is
// written in a frame of its own; one read takes all 64 bytes.

#include <array>

#include "pages/common/layout.h"

namespace pw::apn::layout {

//            name            address width  encoding              secret
inline constexpr MemoryField
    kName    {"APN name",     0x0050, 32,    Encoding::CountedText, false},
    kPassword{"APN password", 0x0070, 16,    Encoding::CountedText, true};

// Internal to each file: MinGW's linker took the inline table for two
// different definitions (writable in one object, read-only in another).
[[maybe_unused]] constexpr std::array kFields{kName, kPassword};
inline constexpr ReadRange kRead{kName.address, 64};

}  // namespace pw::apn::layout
