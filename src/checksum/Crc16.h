#pragma once
// The one CRC-16 of the program: CRC-CCITT, polynomial 0x1021, most significant bit first,
// no final inversion and no byte swap (seed 0 gives CRC-16/XMODEM, seed 0xFFFF
// CRC-16/IBM-3740). Running it with seed 0 over a block followed by the block's CRC,
// high byte first, gives 0.

#include <array>
#include <cstdint>

#include "support/ByteView.h"

namespace qw {

// Entry i is the register after shifting i * 256 eight times through the polynomial.
extern const std::array<std::uint16_t, 256> Crc16Table;

std::uint16_t Crc16(std::uint16_t seed, const std::uint8_t* data, std::uint16_t count);
// The CRC of all bytes of the view (a chain of calls covers more than 65535 bytes).
std::uint16_t Crc16(std::uint16_t seed, ByteView data);

}  // namespace qw
