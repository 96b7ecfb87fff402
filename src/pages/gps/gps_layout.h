#pragma once
// Where the GPS settings live in the radio's memory.
//
//          +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F
// 0x0080  |n |server address "," port                     .
// 0x0090  .                                               |
// 0x00A0  |0C|device ID, "0" in front            |-- -- --|
// 0x00B0  |n |terminal ID, FF fill|-- -- -- -- -- -- -- --|
//   ...
// 0x00F0  |A  T  E  0  \r|
//
// n: count byte. --: never written. Each field is written in a frame of its
// own, the terminal ID always with all 8 bytes; one read takes 0x0080-0x00BF.
// The boot messages share 0x0080-0x00A5. Every write and read first stores the
// echo-off command at 0x00F0 and reads it back on its own.

#include <array>

#include "pages/common/layout.h"

namespace pw::gps::layout {

//                  name                       address width  encoding               secret
inline constexpr MemoryField
    kAddressPort   {"server address and port", 0x0080, 32,    Encoding::CountedText,  false},
    kDeviceId      {"device ID",               0x00A0, 13,    Encoding::ZeroPaddedId, false},
    kTerminalId    {"terminal ID",             0x00B0, 8,     Encoding::PaddedText,   false},
    kEchoOffCommand{"echo-off command",        0x00F0, 5,     Encoding::Command,      false};

// Internal to each file: MinGW's linker took the inline table for two
// different definitions (writable in one object, read-only in another).
[[maybe_unused]] constexpr std::array kFields{kAddressPort, kDeviceId, kTerminalId, kEchoOffCommand};
inline constexpr ReadRange kRead{kAddressPort.address, 64};

}  // namespace pw::gps::layout
