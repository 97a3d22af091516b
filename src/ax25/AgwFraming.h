#pragma once
// The AGWPE protocol's framing, as an AGWPE server (Direwolf's TCP port 8000, the UZ7HO
// soundmodem, QtSoundModem) and its client application exchange it: each frame is a
// 36-byte header followed by its data.
//
//   offset 0   AGW port (radio port, from 0), 3 bytes unused
//          4   data kind, one letter ('k': the client asks for raw frames; 'K': a raw
//              frame, its data a KISS-like byte and the AX.25 frame without FCS)
//          6   PID
//          8   source call (10 bytes), 18 destination call (10 bytes)
//         28   data length (4 bytes, little-endian), 32 unused (4 bytes)
//
// AgwDecoder takes the stream a byte at a time, in whatever pieces the reads deliver,
// and says when a frame is complete. It keeps at most kMaxData data bytes; a longer
// frame's rest is passed over and the frame reported TooLong. A data length beyond
// kMaxDataLength cannot come from a server in step with the stream (no frame of any
// kind is that long): BadLength, and the decoder must be Reset (with the connection).

#include <array>
#include <cstddef>
#include <cstdint>

#include "decode/FrameRecord.h"
#include "support/ByteView.h"

namespace qw {

inline constexpr std::size_t kAgwHeaderLength = 36;
inline constexpr char kAgwAskRawFrames = 'k';
inline constexpr char kAgwRawFrame = 'K';

class AgwDecoder {
 public:
  // The KISS-like byte and the largest frame the monitor can hold.
  static constexpr std::size_t kMaxData = 1 + FrameRecord::kMaxRaw;
  static constexpr std::uint32_t kMaxDataLength = 65536;

  enum class Event : std::uint8_t {
    None,       // nothing complete yet
    Frame,      // a frame is complete: Port(), Kind(), Data()
    TooLong,    // a frame longer than kMaxData is complete: Data() holds its first bytes
    BadLength,  // the header announced more than kMaxDataLength bytes
  };

  Event Push(std::uint8_t byte);
  // Back to the start of a frame, as for a new connection.
  void Reset();

  // The frame that Push just completed; valid until the next Push.
  std::uint8_t Port() const { return header_[0]; }
  char Kind() const { return static_cast<char>(header_[4]); }
  std::uint32_t DataLength() const { return dataLength_; }
  ByteView Data() const { return ByteView(data_.data(), kept_); }

 private:
  Event Complete();

  std::array<std::uint8_t, kAgwHeaderLength> header_{};
  std::array<std::uint8_t, kMaxData> data_{};
  std::size_t headerFilled_ = 0;
  std::uint32_t dataLength_ = 0;
  std::uint32_t received_ = 0;  // data bytes of the frame so far
  std::size_t kept_ = 0;
};

// The header of a frame of `kind` on `port` with `dataLength` data bytes (calls empty).
std::array<std::uint8_t, kAgwHeaderLength> EncodeAgwHeader(std::uint8_t port, char kind, std::uint32_t dataLength);

}  // namespace qw
