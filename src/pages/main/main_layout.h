#pragma once
// Where the main window's settings live in the radio's memory.
//
//          +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F
// 0x0010  |n |IP text "a.b.c.d", FF fill                  |
// 0x0020  |n |account, FF fill                            |
// 0x0030  |n |account password, FF fill                   |  secret
// 0x0040  |sw|-- -- -- -- -- -- --|n |dealer password     |  secret
//
// n: count byte. sw: 01 on, 00 off. --: never written.
// One frame writes 0x0010-0x0040; the dealer password goes in a frame of its
// own, and only when a new one is set. A read takes the whole region.

#include <array>

#include "pages/common/layout.h"

namespace pw::mainpage::layout {

//                  name                address width  encoding              secret
inline constexpr MemoryField
    kIp            {"IP text",          0x0010, 16,    Encoding::PaddedText,  false},
    kAccount       {"account",          0x0020, 16,    Encoding::PaddedText,  false},
    kPassword      {"account password", 0x0030, 16,    Encoding::PaddedText,  true},
    kSwitch        {"switch",           0x0040, 1,     Encoding::Byte,        false},
    kDealerPassword{"dealer password",  0x0048, 8,     Encoding::CountedText, true};

// Internal to each file: MinGW's linker took the inline table for two
// different definitions (writable in one object, read-only in another).
[[maybe_unused]] constexpr std::array kFields{kIp, kAccount, kPassword, kSwitch, kDealerPassword};
inline constexpr ReadRange kRead = Spanning(kIp, kDealerPassword);

}  // namespace pw::mainpage::layout
