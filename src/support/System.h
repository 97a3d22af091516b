#pragma once
// System helpers: directory making and the sequence counter of the spy table.
// (Tones, the Scroll Lock light and the text attribute belong to the console.)

#include <cstdint>
#include <string_view>

#include "platform/Syscalls.h"

namespace qw {

// What MakeDir did; the numbers are the ones its callers have always seen.
enum MakeDirResult : std::uint8_t {
  kDirExisted = 0,  // refused as existing
  kDirMade = 1,
  kDirFailed = 100,  // any other failure
};

// Creates the directory `path` (an OS/2 path, converted by the file layer) through
// `calls`: made; existed (the name is taken already); failed (the parent is missing, the
// name is invalid, any other refusal).
MakeDirResult MakeDir(std::string_view path, Syscalls& calls = SystemCalls());

// Hands out increasing numbers, 0 first. One per monitor, owned by its capture.
class SequenceCounter {
 public:
  std::int32_t NextSequenceNumber() { return next_++; }

 private:
  std::int32_t next_ = 0;
};

}  // namespace qw
