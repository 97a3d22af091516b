#pragma once
// The two kinds of named pipe: a byte stream, or messages whose bounds the reader sees.

#include <cstddef>

namespace qw {

enum class PipeMode { Byte, Message };

// The largest message a message-mode pipe carries, and the reader's buffer size.
inline constexpr std::size_t kMaxPipeMessage = 65536;

}  // namespace qw
