#pragma once
// AX.25 frames for tests written as text fields: FrameSpec names the calls, the type,
// the numbers and the PID; Build makes the decoded frame of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "ax25/Ax25Frame.h"
#include "support/ByteView.h"

namespace qw::test {

// A frame from text: "DL1ABC" to "DB0XYZ-2" with the given digipeaters ("DB0AAA*" for
// one that has repeated), type, numbers and PID.
struct FrameSpec {
  std::string_view source = "DL1ABC";
  std::string_view destination = "DB0XYZ-2";
  std::vector<std::string_view> via;
  Ax25FrameType type = Ax25FrameType::UI;
  Ax25Role role = Ax25Role::Command;
  bool pollFinal = false;
  bool modulo128 = false;
  std::uint8_t nr = 0, ns = 0;
  std::int16_t pid = -1;
  std::string_view info;
  bool dama = false;  // sent by a DAMA master: bit 5 of the source's SSID byte clear
};

inline Ax25Frame Build(const FrameSpec& spec) {
  Ax25Frame frame;
  EXPECT_TRUE(ParseAx25Address(spec.source, frame.source));
  EXPECT_TRUE(ParseAx25Address(spec.destination, frame.destination));
  for (std::string_view digi : spec.via) {
    Ax25Address& address = frame.digipeaters[frame.digipeaterCount++];
    const bool repeated = digi.ends_with('*');
    EXPECT_TRUE(ParseAx25Address(repeated ? digi.substr(0, digi.size() - 1) : digi, address));
    address.flag = repeated;
  }
  frame.SetRole(spec.role);
  frame.type = spec.type;
  frame.pollFinal = spec.pollFinal;
  frame.modulo128 = spec.modulo128;
  frame.nr = spec.nr;
  frame.ns = spec.ns;
  frame.pid = spec.pid;
  frame.info = ByteView(spec.info);
  if (spec.dama) frame.source.reserved = 2;
  return frame;
}

}  // namespace qw::test
