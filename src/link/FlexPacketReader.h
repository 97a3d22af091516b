#pragma once
// The FlexPacket/2 monitor pipe "\PIPE\MON" and the reader thread that takes its byte
// stream apart. Records, one field at a time:
//
//   1 or 5, L, L bytes     a header record: the monitor header text
//   6, L, L bytes          a data record: the information bytes (L = 0 stands for 256)
//   any other byte         no record; the next byte is a type byte again
//
// A data record is paired with the header record before it and handed to the frame
// pipeline (the FrameSink); a header that is still waiting when the next header comes is replaced, a
// data record without a waiting header is read and dropped.
//
// The stream is a byte stream: a read that delivers fewer bytes than the record
// announced is followed by further reads until the record is complete, so the reader
// never loses its place and never hands on bytes of an earlier frame. A read that fails
// inside a data record shows the pipe error, and the incomplete frame is not handed on.
//
// Threads: OpenFlexPacketPipe runs on the main thread; Run is the reader thread's body
// (Start makes that thread). Before each frame it waits while the display is paused
// (Screen::FrameTurn, looking again every 300 ms), and it processes the frame holding the
// monitor lock. Stop, from the main thread, unblocks the reader's pipe read and its pause
// wait; a reader stopped so reports no pipe error. The main thread must not
// hold the monitor lock while it joins the reader (the pipeline takes it per frame).

#include <cstdint>
#include <string_view>

#include "link/FrameSink.h"
#include "link/LinkClosedFlag.h"
#include "link/PendingFrame.h"
#include "link/ReaderThread.h"
#include "platform/OsCodes.h"
#include "platform/PipeClient.h"
#include "support/ShortText.h"
#include "ui/ConsoleOutput.h"
#include "ui/ExitRequest.h"
#include "ui/Screen.h"

namespace qw {

inline constexpr std::string_view kFlexPacketPipeName = "\\PIPE\\MON";

// Opens "\PIPE\MON" in `pipeDir` (the default pipe folder when empty). On success writes
// the line " An FlexPacket/2-Pipe angeschlossen" and returns true; otherwise false
// without a message.
bool OpenFlexPacketPipe(PipeClient& pipe, ConsoleOutput& out, std::string_view pipeDir = {});

class FlexPacketReader {
 public:
  // `linkClosed` is the link's shared flag: the reader ends when it is set and sets it
  // when it ends. `screen` gives the pause flag and shows the pipe error message.
  FlexPacketReader(PipeClient& pipe, FrameSink& sink, Screen& screen, LinkClosedFlag& linkClosed,
                   const ExitRequest& exit);
  FlexPacketReader(const FlexPacketReader&) = delete;
  FlexPacketReader& operator=(const FlexPacketReader&) = delete;

  // The reader thread's body: reads records until a read fails, the link is closed,
  // Stop is called or the program is asked to end; then closes the pipe and sets
  // linkClosed.
  void Run();

  // Starts Run on a thread of its own; false when the thread cannot be made.
  bool Start() {
    return thread_.Start([this] { Run(); });
  }
  // Makes the reader end soon: its waiting pipe read returns, its pause wait ends, and
  // no pipe error is shown for it. Any thread.
  void Stop() { thread_.Stop(); }
  // Waits for the thread made by Start (nothing when there is none). Not on that thread.
  void Join() { thread_.Join(); }

  // A read failed (and its message was shown), or the reader was stopped in a read.
  bool Failed() const { return thread_.Failed(); }
  // The pipe error goes to `display` instead of a message that waits (ReaderThread).
  void ReportErrorsTo(StatusDisplay& display) { thread_.ReportErrorsTo(display); }
  // Frames handed to the pipeline so far.
  std::uint64_t FramesHandedOn() const { return frame_.FramesHandedOn(); }

 private:
  // One byte; false (failed set, error reported) when the read failed.
  bool ReadPipeByte(std::uint8_t& byte);
  // Exactly `count` bytes into `buffer`; `got` tells how many came before a failure.
  bool ReadBlock(std::uint8_t* buffer, std::size_t count, std::size_t& got);

  PipeClient& pipe_;
  FrameSink& sink_;
  Screen& screen_;
  LinkClosedFlag& linkClosed_;

  PendingFrame frame_;

  ReaderThread thread_;  // last: it goes first, stopping and joining the reader
};

}  // namespace qw
