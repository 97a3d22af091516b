#pragma once
// MalformedFrame: a frame a source received but could not take as an AX.25 frame (too
// short, an address field that never ends, a broken KISS escape ...), as the source
// hands it on: why, the bytes received, and where and when it came.

#include <cstdint>
#include <string_view>

#include "decode/FrameRecord.h"
#include "support/ByteView.h"

namespace qw {

struct MalformedFrame {
  std::string_view reason;  // CP850 text, as the malformed frames' display names it
  ByteView bytes;           // as received (valid only during the call that hands it on)
  std::uint8_t port = 1;    // the radio port it came on, as FrameRecord::port counts
  // When the source received it (for a capture: its record's time stamp); zero when the
  // source does not know: the one that hands it on then takes the clock's time.
  ReceptionTime received{};
  // The receiver that heard it, for frames from another Quelwick (CP850); empty: here.
  std::string_view receiver;
  // Which of the monitor's sources delivered it (FrameRecord::sourceIndex), and the name
  // of its port, once the event stream has given it one.
  std::uint8_t sourceIndex = 0;
  std::string_view portName;
};

}  // namespace qw
