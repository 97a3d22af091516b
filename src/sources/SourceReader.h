#pragma once
// SourceReader: runs a frame source on the reader thread, as a pipe reader would: each
// frame waits while the display is paused, then goes to the frame pipeline, frames
// without information bytes included. When the source ends the link is closed.
//
// The source's notices are lines in the monitor window, between the frames (held back
// by a pause as frames are), in the colour the monitor's own start lines had when the
// reader was made. Malformed frames go to the sink as they come (it counts them and
// shows them when ShowBad is on). At the end, when the source left malformed frames
// out, a last notice gives their number; a source that ended at damage in its file
// makes the program's exit code 1 (it ends as it would otherwise, at a terminal with
// Esc).

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "decode/FrameRecord.h"
#include "link/LinkReader.h"
#include "sources/FrameSource.h"

namespace qw {

class FrameTap;

class SourceReader : public LinkReader, private SourceNotices {
 public:
  static constexpr int kDamagedSourceExitCode = 1;

  SourceReader(std::unique_ptr<FrameSource> source, const LinkReaderContext& context);
  ~SourceReader() override;

  // Each frame is also handed here before the pipeline (recording raw frames).
  void SetTap(FrameTap* tap) { tap_ = tap; }

  bool Start() override;
  void Stop() override;
  void Join() override;
  // The thread's body.
  void Run();

 private:
  void OnSourceNotice(std::string_view line) override;
  // Hands the frame to the sink, held back by a pause as frames are; status page 3,
  // which counts them, is drawn again when it is shown.
  void OnMalformed(const MalformedFrame& frame) override;
  // Under the monitor lock.
  void WriteNotice(std::string_view line);

  std::unique_ptr<FrameSource> source_;
  LinkReaderContext context_;
  FrameTap* tap_ = nullptr;
  std::uint8_t noticeAttr_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  FrameRecord frame_;
};

// Sees every frame a source delivers (for recording).
class FrameTap {
 public:
  virtual ~FrameTap() = default;
  virtual void OnFrame(const FrameRecord& frame) = 0;
};

}  // namespace qw
