#include "checksum/Crc16.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace qw {
namespace {

ByteView Bytes(std::string_view s) { return ByteView(s); }

TEST(Crc16Table, MatchesThePolynomial) {
  for (int i = 0; i < 256; ++i) {
    std::uint16_t reg = static_cast<std::uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit) reg = static_cast<std::uint16_t>(reg & 0x8000 ? (reg << 1) ^ 0x1021 : reg << 1);
    ASSERT_EQ(Crc16Table[static_cast<std::size_t>(i)], reg) << i;
  }
  EXPECT_EQ(Crc16Table[0], 0x0000);
  EXPECT_EQ(Crc16Table[1], 0x1021);
  EXPECT_EQ(Crc16Table[2], 0x2042);
  EXPECT_EQ(Crc16Table[255], 0x1EF0);
}

TEST(Crc16, KnownCheckValues) {
  // The catalogue check values of "123456789".
  EXPECT_EQ(Crc16(0x0000, Bytes("123456789")), 0x31C3);  // CRC-16/XMODEM
  EXPECT_EQ(Crc16(0xFFFF, Bytes("123456789")), 0x29B1);  // CRC-16/IBM-3740
}

TEST(Crc16, CountZeroReturnsTheSeed) {
  EXPECT_EQ(Crc16(0x5AA5, nullptr, 0), 0x5AA5);
  EXPECT_EQ(Crc16(0x1234, ByteView()), 0x1234);
}

TEST(Crc16, PointerAndViewFormsAgreeAndCountLimits) {
  const std::uint8_t data[] = {0xBB, 0x01, 0x02, 0x03, 0xFF};
  EXPECT_EQ(Crc16(0, data, 5), Crc16(0, ByteView(data, 5)));
  EXPECT_EQ(Crc16(0, data, 3), Crc16(0, ByteView(data, 3)));
  EXPECT_NE(Crc16(0, data, 3), Crc16(0, data, 5));
}

TEST(Crc16, BlockFollowedByItsCrcHighByteFirstGivesZero) {
  const std::string_view blocks[] = {"", "A", "PACSAT broadcast", std::string_view("\x00\xFF\x10\x21", 4)};
  for (std::string_view block : blocks) {
    const std::uint16_t crc = Crc16(0, Bytes(block));
    std::vector<std::uint8_t> framed(block.begin(), block.end());
    framed.push_back(static_cast<std::uint8_t>(crc >> 8));
    framed.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    EXPECT_EQ(Crc16(0, ByteView(framed.data(), framed.size())), 0) << block;

    std::swap(framed[framed.size() - 2], framed[framed.size() - 1]);
    const bool bytesEqual = (crc >> 8) == (crc & 0xFF);
    EXPECT_EQ(Crc16(0, ByteView(framed.data(), framed.size())) == 0, bytesEqual) << block;
  }
}

TEST(Crc16, SplitCallsChainThroughTheSeed) {
  const std::string_view text = "fm DB0ABC to DL1XYZ ctl I21^ pid F0";
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{17}, text.size()}) {
    const std::uint16_t first = Crc16(0x5AA5, Bytes(text.substr(0, cut)));
    EXPECT_EQ(Crc16(first, Bytes(text.substr(cut))), Crc16(0x5AA5, Bytes(text))) << cut;
  }
}

// The routine takes four bytes a step; every length and alignment of the tail must give
// what one table step per byte, as the routine is defined, gives.
TEST(Crc16, AgreesWithOneTableStepPerByteAtEveryLength) {
  std::vector<std::uint8_t> data(70);
  std::uint32_t x = 12345;
  for (std::uint8_t& b : data) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  for (std::uint16_t seed : {0x0000, 0x5AA5, 0xFFFF}) {
    for (std::size_t start : {std::size_t{0}, std::size_t{3}}) {
      std::uint16_t reg = seed;
      for (std::size_t length = 0; start + length <= data.size(); ++length) {
        EXPECT_EQ(Crc16(seed, ByteView(data.data() + start, length)), reg) << seed << " " << start << " " << length;
        if (start + length == data.size()) break;
        const auto index = static_cast<std::uint8_t>((reg >> 8) ^ data[start + length]);
        reg = static_cast<std::uint16_t>((reg << 8) ^ Crc16Table[index]);
      }
    }
  }
}

}  // namespace
}  // namespace qw
