#pragma once
// One record of the GP/2 data pipe in its message format: a message whose first byte is
// the record type (1 header, 2 data) and whose other bytes are the content. The pipe
// reports 234 on every byte of a message but its last, which reports 0.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/OsCodes.h"
#include "platform/PipeClient.h"

namespace qw {

struct Gp2Message {
  std::uint8_t type = 0;  // 0 when not even the type byte came
  std::size_t count = 0;  // content bytes stored (at most the room given)
  bool cut = false;       // the message had more content bytes than the room; they were read and dropped
  // 0 when the message was read to its end; otherwise the code of the read that failed
  // (type and count then tell what came before it).
  OsCode code = kNoError;
};

// Reads one whole message byte by byte, storing its content into `content`.
Gp2Message ReadGp2Message(PipeClient& pipe, std::span<std::uint8_t> content);

}  // namespace qw
