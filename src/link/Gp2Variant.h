#pragma once
// The two record formats of the GP/2 monitor data pipe. Which one is in use shows in the
// way the command pipe delivers its greeting: byte by byte (1) or as a message (2).

#include <cstdint>

namespace qw {

enum class Gp2Variant : std::uint8_t {
  // A byte stream of typed records: 1, header text, 0 / 2, length (2 bytes, low byte
  // first), that many information bytes.
  ByteStream = 1,
  // One record per message: the type byte (1 header, 2 data), then the content.
  Messages = 2,
};

}  // namespace qw
