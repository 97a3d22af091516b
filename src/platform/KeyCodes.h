#pragma once
// The key bytes of the PC keyboard that the monitor reads: plain keys as their byte,
// extended keys as kExtended followed by a scan code.

#include <cstdint>

#include "platform/Cp850.h"

namespace qw::key {

inline constexpr std::uint8_t kExtended = 0;
inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kCtrlD = 4;
inline constexpr std::uint8_t kBackspace = 8;  // also Ctrl+H
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;

// Scan codes, the byte after kExtended.
inline constexpr std::uint8_t kScanShiftTab = 0x0F;
inline constexpr std::uint8_t kScanF1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr std::uint8_t kScanF2 = 0x3C;
inline constexpr std::uint8_t kScanF3 = 0x3D;
inline constexpr std::uint8_t kScanF4 = 0x3E;
inline constexpr std::uint8_t kScanF5 = 0x3F;
inline constexpr std::uint8_t kScanF10 = 0x44;
inline constexpr std::uint8_t kScanHome = 0x47;
inline constexpr std::uint8_t kScanUp = 0x48;
inline constexpr std::uint8_t kScanPageUp = 0x49;
inline constexpr std::uint8_t kScanLeft = 0x4B;
inline constexpr std::uint8_t kScanRight = 0x4D;
inline constexpr std::uint8_t kScanEnd = 0x4F;
inline constexpr std::uint8_t kScanDown = 0x50;
inline constexpr std::uint8_t kScanPageDown = 0x51;
inline constexpr std::uint8_t kScanInsert = 0x52;
inline constexpr std::uint8_t kScanDelete = 0x53;
inline constexpr std::uint8_t kScanF11 = 0x85;
inline constexpr std::uint8_t kScanF12 = 0x86;

// The scan code of function key n (1..12); 0 for any other n.
constexpr std::uint8_t FunctionKeyScan(int n) {
  if (n >= 1 && n <= 10) return static_cast<std::uint8_t>(kScanF1 + n - 1);
  if (n == 11) return kScanF11;
  if (n == 12) return kScanF12;
  return 0;
}

// The key byte of a typed character: ASCII as it is (DEL, which most terminals send
// for Backspace, as Backspace), others as their CP850 byte; -1 when CP850 has none.
constexpr int TypedCharToKey(char32_t ch) {
  if (ch == 0x7F) return kBackspace;
  // A typed NUL (Ctrl+Space) has no key: as a key byte it would start an extended key,
  // and the next key typed would be taken for its scan code.
  if (ch == 0) return -1;
  return UnicodeToCp850(ch);
}

}  // namespace qw::key
