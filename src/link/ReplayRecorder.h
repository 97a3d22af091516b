#pragma once
// ReplayRecorder: the replay file. Key P switches it between off (0), the frames with
// PID F0 (1) and all other frames, frames without PID included (2); while it is on the
// file is open and the frame pipeline appends one record per selected frame:
//
//   header length L (1 byte) | header text (L bytes) | information length N (4 bytes,
//   little-endian) | information bytes (N bytes)
//
// with nothing between records and no file header. The file is only appended to.
//
// Threads: SetReplayMode runs on the main thread (start-up, key P), AppendRecord on the
// reader thread; the recorder's own mutex keeps a record whole and never lets it reach a
// closed file. It is a leaf lock: console messages are written after it is released.
//
// Failures end the program: the recorder asks the ExitRequest for the exit code (4 when
// the file cannot be opened, the system's code when a write or the close on key P fails,
// 101 for a short write) and returns that code. A write that failed is cut off again, so
// the file holds whole records only, and a line names the file and the reason (also for
// a close at the end that fails, which changes no exit code).

#include <atomic>
#include <cstdint>
#include <mutex>

#include "decode/FrameLimits.h"
#include "decode/FrameRecord.h"
#include "platform/File.h"
#include "platform/Syscalls.h"
#include "support/ByteView.h"
#include "support/ShortText.h"
#include "ui/ConsoleOutput.h"
#include "ui/ExitRequest.h"
#include "ui/ReplayControl.h"

namespace qw {

class ReplayRecorder : public ReplayControl {
 public:
  static constexpr std::string_view kDefaultFileName = "default.rpl";
  static constexpr int kCannotOpenExitCode = 4;
  static constexpr int kShortWriteExitCode = 101;
  static constexpr std::size_t kMaxInfo = kMaxInfoLength;

  ReplayRecorder(ConsoleOutput& out, ExitRequest& exit, Syscalls& calls = SystemCalls());
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  std::uint8_t ReplayMode() const override { return mode_.load(std::memory_order_acquire); }
  // A non-empty name becomes ReplayFileName. Switching from off opens the file for
  // appending (creating it when it cannot be opened); switching to off closes it;
  // switching between 1 and 2 keeps it open. Returns 0 or the exit code asked for.
  int SetReplayMode(std::uint8_t mode, const ShortText& name) override;
  ShortText ReplayFileName() const;

  // True when the current mode records a frame with this PID (NoPid counts as not F0).
  bool Selects(std::int16_t pid) const;

  // Appends one record (at most kMaxInfo information bytes) in one write. Returns 0, or
  // the exit code asked for when the write failed. Nothing happens while the replay is
  // off.
  int AppendRecord(const ShortText& header, ByteView info);

  // End hook: closes the file when the replay is on (a failed close is told; the exit
  // code stays); the replay is off afterwards.
  void Close();

  // The record as written to the file; returns its size (at most kMaxRecord).
  static constexpr std::size_t kMaxRecord = 1 + ShortText::kCapacity + 4 + kMaxInfo;
  static std::size_t EncodeRecord(const ShortText& header, ByteView info, std::uint8_t (&record)[kMaxRecord]);

 private:
  int Fail(int code);
  int Fail(int code, const ShortText& fileName);
  void TellCannotWrite(const ShortText& fileName, OsCode code);
  static ShortText FileNameOrDefault(const ShortText& name);

  ConsoleOutput& out_;
  ExitRequest& exit_;
  mutable std::mutex mutex_;  // leaf: file_, fileName_, mode_ changes
  File file_;
  ShortText fileName_;
  std::atomic<std::uint8_t> mode_{kReplayOff};
};

}  // namespace qw
