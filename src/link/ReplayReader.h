#pragma once
// ReplayReader: reads a replay file (as ReplayRecorder writes it) record by record, for
// feeding recorded traffic in again. A record cut off at the end of the file (the
// program ended while writing it) ends the reading quietly; Truncated() tells. A record
// that announces more than 500 information bytes cannot come from the recorder: the
// file is not a replay file and reading stops with Corrupt.
//
// Reads go through a buffer of its own, a block at a time, not one system call per field.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decode/FrameLimits.h"
#include "platform/File.h"
#include "platform/Syscalls.h"
#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

class ReplayReader {
 public:
  static constexpr std::size_t kMaxInfo = kMaxInfoLength;
  enum class Result { Record, End, Corrupt, Error };

  struct Record {
    ShortText header;
    std::array<std::uint8_t, kMaxInfo> info{};
    std::uint16_t length = 0;
    ByteView Info() const { return ByteView(info.data(), length); }
  };

  explicit ReplayReader(Syscalls& calls = SystemCalls()) : file_(calls) {}

  // Opens the file (an OS/2 path relative to the current directory); 0 or the OS code.
  OsCode Open(std::string_view path);
  // The next record: Record (filled), End (no more; also after a cut-off last record),
  // Corrupt (an impossible length), Error (a read failed: Code()).
  Result Next(Record& record);
  bool Truncated() const { return truncated_; }
  OsCode Code() const { return code_; }
  void Close() { file_.Close(); }

 private:
  // Copies `count` bytes to `out` (may be null: skip); false when the file ended first
  // or a read failed.
  bool Take(std::uint8_t* out, std::size_t count);
  bool Fill();

  File file_;
  std::array<std::uint8_t, 16384> buffer_{};
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool truncated_ = false;
  OsCode code_ = kNoError;
};

}  // namespace qw
