#pragma once
// An IPv4 address as the displays write it: four decimal bytes joined by ".".

#include <array>
#include <cstddef>
#include <cstdint>

#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

// The longest address text, "255.255.255.255".
inline constexpr std::size_t kMaxIpAddressText = 15;
// Writes the address's text at `out` and returns its length (at most kMaxIpAddressText).
std::size_t WriteIpAddress(char* out, const std::array<std::uint8_t, 4>& address);
// Appends the first four bytes of `address` (bytes that were not received count as 0;
// callers check the length first).
void AppendIpAddress(ShortText& text, ByteView address);

}  // namespace qw
