#pragma once
// Where the dealer password lives in the radio's memory: the main region's
// last field, which this window writes and reads back alone.
//
//          +8 +9 +A +B +C +D +E +F
// 0x0048  |n |dealer password     |  secret
//
// n: count byte; a shorter password leaves the old bytes after it.

#include <array>

#include "pages/main/main_layout.h"

namespace pw::dealer::layout {

inline constexpr MemoryField kPassword = mainpage::layout::kDealerPassword;

// Internal to each file: MinGW's linker took the inline table for two
// different definitions (writable in one object, read-only in another).
[[maybe_unused]] constexpr std::array kFields{kPassword};
inline constexpr ReadRange kRead = Spanning(kPassword, kPassword);

}  // namespace pw::dealer::layout
