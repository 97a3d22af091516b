#pragma once
// ConnectionObserver: what the spy table tells about each spied connection, for the
// mail-spy capture. A connection is named by its spy's entry number (1..SpySlotCount);
// an entry that is closed and opened again is a new connection.
//
// The table calls, under the monitor lock and on whichever thread works the table:
//   StartConnection when a spy opens (fromCall and toCall of the frame that opened it),
//   FeedBytes for every run of reordered information bytes, in the order written,
//   FeedLine with an empty line for every gap it reports,
//   FinishCapture when the spy is closed.
// The observer must not call back into the table's capture (CaptureFrame); the views
// it passes to FeedBytes are valid only during the call. The default bodies do nothing.

#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

class ConnectionObserver {
 public:
  virtual ~ConnectionObserver() = default;
  virtual void StartConnection(int slot, const ShortText& fromCall, const ShortText& toCall) {
    (void)slot;
    (void)fromCall;
    (void)toCall;
  }
  virtual void FeedBytes(int slot, ByteView bytes) {
    (void)slot;
    (void)bytes;
  }
  virtual void FeedLine(int slot, const ShortText& line) {
    (void)slot;
    (void)line;
  }
  virtual void FinishCapture(int slot) { (void)slot; }
};

}  // namespace qw
