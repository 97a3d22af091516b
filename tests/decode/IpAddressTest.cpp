#include "decode/IpAddress.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace qw {
namespace {

TEST(IpAddress, EveryOctetLengthAndAfterOtherText) {
  const struct {
    std::array<std::uint8_t, 4> bytes;
    std::string text;
  } cases[] = {
      {{0, 0, 0, 0}, "0.0.0.0"},         {{44, 130, 1, 10}, "44.130.1.10"},
      {{9, 10, 99, 100}, "9.10.99.100"}, {{255, 255, 255, 255}, "255.255.255.255"},
      {{1, 200, 3, 45}, "1.200.3.45"},
  };
  for (const auto& c : cases) {
    ShortText text("[");
    AppendIpAddress(text, ByteView(c.bytes.data(), c.bytes.size()));
    text += "]";
    EXPECT_EQ(text.View(), "[" + c.text + "]");
  }
  // Near the end of a text's room the address is cut like any other append.
  ShortText full(std::string(250, 'x'));
  const std::array<std::uint8_t, 4> last{255, 255, 255, 255};
  AppendIpAddress(full, ByteView(last.data(), last.size()));
  EXPECT_EQ(full.View(), std::string(250, 'x') + "255.2");
}

}  // namespace
}  // namespace qw
