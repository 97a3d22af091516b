#pragma once
// MqttFrameReader: turns one JSON object that a Quelwick receiver published (the frame
// objects of the JSON output) back into a frame record, as if the frame had been
// received here: rebuilt from `raw`, or, where the receiver had no raw frame, from the
// members `dst`, `src`, `via`, `cr`, `ctl`, `modulo`, `pid` and `info`. The record's
// time is the object's `time`, its receiver the object's `source`, its port the
// object's `port`, its modulus (for two-byte control fields) the object's `modulo`.
//
// Anything else is refused with a reason, never half taken: not JSON, no frame object
// (another `type`, a frame the receiver found malformed), a missing or bad member, bad
// hex, an object larger than kMaxObject. Parsing works in fixed buffers of the reader:
// no heap allocation per object.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decode/FrameRecord.h"
#include "support/ByteView.h"

namespace qw {

class MqttFrameReader {
 public:
  static constexpr std::size_t kMaxObject = 16 * 1024;
  // The longest receiver name kept (longer ones are cut).
  static constexpr std::size_t kMaxReceiverName = 32;

  // True with `record` filled; false with the reason (CP850, for the display of
  // malformed frames) in `reason` (`record` may be partly changed then).
  bool Read(ByteView object, FrameRecord& record, std::string_view& reason);

 private:
  std::array<char, kMaxObject + 1> text_{};
  // The parser's pools: chunk headers live at their start, so they are aligned as one.
  alignas(std::max_align_t) std::array<char, 64 * 1024> values_{};
  alignas(std::max_align_t) std::array<char, 16 * 1024> parse_{};
  std::array<std::uint8_t, FrameRecord::kMaxRaw> raw_{};
};

// The receiver name as the display shows it: CP850 (characters CP850 lacks, and every
// byte that starts no well-formed UTF-8 sequence, as "?"), control characters left out,
// at most `limit` bytes.
ShortText ReceiverNameText(std::string_view utf8, std::size_t limit);

}  // namespace qw
