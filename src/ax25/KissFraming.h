#pragma once
// KISS framing, the byte stream between a host and a KISS TNC or soundmodem:
//
//   FEND  command  data...  FEND
//
// FEND (0xC0) ends a frame and starts the next; inside a frame FEND is sent as FESC
// TFEND (0xDB 0xDC) and FESC as FESC TFESC (0xDB 0xDD). The command byte holds the
// port in its high nibble and the command in its low nibble; command 0 carries a data
// frame (here: a raw AX.25 frame without flags and FCS), the others set TNC
// parameters and carry no frame for a monitor.
//
// KissDecoder is the receiving state machine. It takes the stream a byte at a time, in
// whatever pieces the reads deliver, and says when a frame is complete. Until the first
// FEND it hunts (bytes before it are the tail of a frame it did not see start). A frame
// that grows past kMaxFrame bytes, or holds an FESC followed by anything but TFEND or
// TFESC, is dropped whole: Push reports Malformed once, at the byte that broke it, and
// the decoder skips to the next FEND (an FEND right after FESC also starts the next
// frame). Empty frames (FEND FEND, which TNCs send to resynchronise) are ignored.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "decode/FrameRecord.h"
#include "support/ByteView.h"

namespace qw {

inline constexpr std::uint8_t kKissFend = 0xC0;
inline constexpr std::uint8_t kKissFesc = 0xDB;
inline constexpr std::uint8_t kKissTfend = 0xDC;
inline constexpr std::uint8_t kKissTfesc = 0xDD;
inline constexpr std::uint8_t kKissDataFrame = 0x00;

class KissDecoder {
 public:
  // The command byte and the largest frame the monitor can hold.
  static constexpr std::size_t kMaxFrame = 1 + FrameRecord::kMaxRaw;

  enum class State : std::uint8_t {
    Hunt,     // before the first FEND
    Frame,    // inside a frame
    Escape,   // inside a frame, after FESC
    Discard,  // a frame being dropped, until the next FEND
  };
  enum class Event : std::uint8_t {
    None,       // nothing complete yet
    Frame,      // a frame is complete: Port(), Command(), Payload()
    Malformed,  // a frame was dropped: LastDrop(), Dropped()
  };
  enum class DropReason : std::uint8_t {
    TooLong,    // longer than kMaxFrame
    BadEscape,  // FESC followed by anything but TFEND or TFESC
  };

  Event Push(std::uint8_t byte);
  // Back to hunting, as for a new connection.
  void Reset();

  State CurrentState() const { return state_; }
  // The frame that Push just completed; valid until the next Push.
  std::uint8_t Port() const { return static_cast<std::uint8_t>(bytes_[0] >> 4); }
  std::uint8_t Command() const { return static_cast<std::uint8_t>(bytes_[0] & 0x0F); }
  ByteView Payload() const { return ByteView(bytes_.data() + 1, complete_ > 0 ? complete_ - 1 : 0); }
  // The frame that Push just dropped: why, and the bytes it had until then (command
  // byte included; a frame too long has its first kMaxFrame bytes). Valid until the
  // next Push.
  DropReason LastDrop() const { return dropReason_; }
  ByteView Dropped() const { return ByteView(bytes_.data(), dropped_); }

 private:
  Event Append(std::uint8_t byte);
  Event Drop(DropReason reason);

  State state_ = State::Hunt;
  std::array<std::uint8_t, kMaxFrame> bytes_{};
  std::size_t length_ = 0;    // bytes of the frame being received
  std::size_t complete_ = 0;  // bytes of the frame just completed
  std::size_t dropped_ = 0;   // bytes of the frame just dropped
  DropReason dropReason_ = DropReason::TooLong;
};

// Builds "FEND command data FEND" with escapes into `out`; returns its length, or 0
// when `out` is too small. The command byte is (port << 4) | command.
std::size_t EncodeKissFrame(std::uint8_t port, std::uint8_t command, ByteView data, std::span<std::uint8_t> out);

}  // namespace qw
