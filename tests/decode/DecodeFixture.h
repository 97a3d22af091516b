#pragma once
// A decoder test bench: a memory console, settings whose colours are all different,
// and the context the decoders receive.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "decode/DecodeContext.h"
#include "settings/Settings.h"
#include "support/ByteView.h"
#include "testsupport/MemoryConsole.h"

namespace qw {

class DecodeTest : public ::testing::Test {
 protected:
  static constexpr std::uint8_t kTextColour = 0x07;
  static constexpr std::uint8_t kCtrlColour = 0x0C;
  static constexpr std::uint8_t kDumpColour = 0x02;
  static constexpr std::uint8_t kSegmColour = 0x0E;
  static constexpr std::uint8_t kOtherColour = 0x0F;

  DecodeTest() {
    settings.Farbe_Text_Ctrlchar = kCtrlColour;
    settings.Farbe_Dump_Hex = kDumpColour;
    settings.Farbe_Header_AXSegm = kSegmColour;
    settings.Farbe_Other_textdata = kOtherColour;
    console.Out().SetTextAttr(kTextColour);
  }

  static ByteView View(std::string_view bytes) { return ByteView(bytes); }
  // Everything the monitor window received, CR LF line ends included.
  const std::string& Written() const { return console.MonitorText(); }

  MemoryConsole console;
  Settings settings;
  DecodeContext ctx{console.Out(), settings};
};

}  // namespace qw
