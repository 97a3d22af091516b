#pragma once
// LinkReader: the reader thread of the link, whatever feeds it (the FlexPacket/2 pipe,
// the GP/2 pipes, or a frame source run in-process). The main thread starts it once,
// stops it at the end (which unblocks its read) and joins it before the end hooks run.

#include <cstdint>
#include <string>

#include "link/LinkClosedFlag.h"
#include "support/ShortText.h"

namespace qw {

class ExitRequest;
class FrameSink;
class Screen;

class LinkReader {
 public:
  virtual ~LinkReader() = default;
  // Starts the thread; false when it cannot be made.
  virtual bool Start() = 0;
  // Makes the reader end soon, without a pipe error message. Any thread.
  virtual void Stop() = 0;
  // Waits for the thread. Not on that thread, and without the monitor lock.
  virtual void Join() = 0;
};

// The end of one of several sources read at once: the link ends with the last of them.
class SourceGroupEnd {
 public:
  virtual ~SourceGroupEnd() = default;
  // A source has ended; true when it was the last one (the link has ended then).
  virtual bool SourceEnded() = 0;
};

// What a reader is made with.
struct LinkReaderContext {
  FrameSink& sink;
  Screen& screen;
  LinkClosedFlag& linkClosed;
  ExitRequest& exit;  // read; a source that failed reports it here
  // For one of several sources: its number (FrameRecord::sourceIndex), the group that
  // learns of its end (null: the only source, whose end is the link's), and its name in
  // the notices (its form).
  std::uint8_t sourceIndex = 0;
  SourceGroupEnd* group = nullptr;
  std::string label;
};

}  // namespace qw
