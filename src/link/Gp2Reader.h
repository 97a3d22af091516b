#pragma once
// The reader thread of the GP/2 link: takes the data pipe's records apart in the format
// the greeting settled and hands each complete frame to the frame pipeline (the
// FrameSink). Nothing is ever written to either pipe.
//
//   byte stream (variant 1)        messages (variant 2, one record per message)
//   1, text bytes, 0   header      1, text                header; bytes below 0x20 dropped
//   2, lo, hi, bytes   data        2, information bytes   data; its count is the rest
//   other byte         skipped     other type             ignored
//
// In the header of the byte stream a CR becomes LF CR. As with FlexPacket/2 a data
// record is paired with the header before it; a second header replaces a waiting one, a
// data record without a waiting header is dropped, and after a data record no header
// waits. Headers keep their first 255 bytes.
//
// How it treats what the records do not settle:
// - Data records longer than the 500-byte buffer are read to their end (the stream keeps
//   its place) and handed on with their first 500 bytes.
// - A byte-stream data record of length 0 carries no information bytes: it is handed on
//   with count 0 (the pipeline drops it while OnlyDataFrames is on), as the message format
//   does with a data message of the type byte alone.
// - Any failed read (a type byte, inside a record, or of a message) ends the link: the
//   pipe error message (PipeError.h) is shown once, both pipes are closed and linkClosed
//   is set. A pipe that failed stays failed, so reading on could only spin.
// - A record cut short by a failed read is not handed on.
// A reader stopped by Stop reports no pipe error.
//
// Threads: Run is the reader thread's body (Start makes that thread). Before each frame
// it waits while the display is paused (Screen::FrameTurn, looking again every 300 ms),
// and it processes the frame holding the monitor lock. Stop, from the main thread,
// unblocks the reader's pipe read and its pause wait. The main thread must not hold the
// monitor lock while it joins the reader.

#include <cstddef>
#include <cstdint>

#include "link/FrameSink.h"
#include "link/Gp2Pipes.h"
#include "link/Gp2Variant.h"
#include "link/LinkClosedFlag.h"
#include "link/LinkReader.h"
#include "link/PendingFrame.h"
#include "link/ReaderThread.h"
#include "platform/OsCodes.h"
#include "support/ShortText.h"
#include "ui/ExitRequest.h"
#include "ui/Screen.h"

namespace qw {

class Gp2Reader : public LinkReader {
 public:
  static constexpr std::size_t kDataBufferSize = PendingFrame::kDataCapacity;
  static constexpr std::uint8_t kHeaderRecord = 1;
  static constexpr std::uint8_t kDataRecord = 2;

  // `pipes` are open and greeted; `variant` is the format the greetings settled.
  Gp2Reader(Gp2Pipes& pipes, Gp2Variant variant, const LinkReaderContext& context);
  Gp2Reader(const Gp2Reader&) = delete;
  Gp2Reader& operator=(const Gp2Reader&) = delete;

  // The reader thread's body: reads records until a read fails, the link is closed, Stop
  // is called or the program is asked to end; then closes the data pipe and the command
  // pipe and sets linkClosed.
  void Run();

  bool Start() override {
    return thread_.Start([this] { Run(); });
  }
  void Stop() override { thread_.Stop(); }
  void Join() override { thread_.Join(); }

  // A read failed (and its message was shown), or the reader was stopped in a read.
  bool Failed() const { return thread_.Failed(); }
  // The pipe error goes to `display` instead of a message that waits (ReaderThread).
  void ReportErrorsTo(StatusDisplay& display) { thread_.ReportErrorsTo(display); }
  // Frames handed to the pipeline so far.
  std::uint64_t FramesHandedOn() const { return frame_.FramesHandedOn(); }

 private:
  void RunByteStream();
  void RunMessages();
  // Variant 1: one byte of the data pipe; false (failure noted) when the read failed.
  bool ReadStreamByte(std::uint8_t& byte);
  bool ReadStreamHeader();
  bool ReadStreamData();
  bool HandOn(std::size_t count) { return frame_.HandOn(thread_, screen_, sink_, count); }

  Gp2Pipes& pipes_;
  const Gp2Variant variant_;
  FrameSink& sink_;
  Screen& screen_;
  LinkClosedFlag& linkClosed_;

  PendingFrame frame_;

  ReaderThread thread_;  // last: it goes first, stopping and joining the reader
};

}  // namespace qw
