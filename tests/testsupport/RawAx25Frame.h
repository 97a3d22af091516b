#pragma once
// Raw AX.25 frames for tests that feed a source or write a capture, built with the
// encoder from the calls written as text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ax25/Ax25Frame.h"
#include "support/ByteView.h"

namespace qw::test {

using Bytes = std::vector<std::uint8_t>;

// A raw frame "from" to "to" via the digipeaters ("DIGI*" for a repeated one), a UI
// command with PID F0 carrying `info` unless `type` and `pid` say otherwise.
inline Bytes RawFrame(std::string_view from, std::string_view to, std::vector<std::string_view> via = {},
                      std::string_view info = "", Ax25FrameType type = Ax25FrameType::UI, std::uint8_t pid = 0xF0) {
  Ax25Frame frame;
  ParseAx25Address(to, frame.destination);
  ParseAx25Address(from, frame.source);
  for (std::string_view digi : via) {
    const bool repeated = digi.ends_with('*');
    Ax25Address& address = frame.digipeaters[frame.digipeaterCount++];
    ParseAx25Address(repeated ? digi.substr(0, digi.size() - 1) : digi, address);
    address.flag = repeated;
  }
  frame.type = type;
  frame.SetRole(Ax25Role::Command);
  if (frame.HasPid()) frame.pid = pid;
  frame.info = ByteView(info);
  std::array<std::uint8_t, 600> buffer{};
  const std::size_t length = EncodeAx25Frame(frame, buffer);
  return Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
}

}  // namespace qw::test
