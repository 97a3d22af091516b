#include "platform/ByteWords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qw {
namespace {

// Every byte value at every place of a word whose other bytes are harmless, against the
// plain byte comparison: the word tests must never miss a byte nor see one that is not
// there (a borrow from a neighbour must not fake one).
TEST(ByteWords, WordTestsAgreeWithByteTestsForEveryValueAndPlace) {
  for (const std::uint8_t filler : {std::uint8_t{0x20}, std::uint8_t{0x41}, std::uint8_t{0x7F}, std::uint8_t{0xFE}}) {
    for (int value = 0; value < 256; ++value) {
      for (int place = 0; place < 8; ++place) {
        std::uint8_t bytes[8];
        std::memset(bytes, filler, sizeof bytes);
        bytes[place] = static_cast<std::uint8_t>(value);
        const std::uint64_t word = LoadWord(bytes);
        const auto has = [&](auto test) {
          for (const std::uint8_t b : bytes)
            if (test(b)) return true;
          return false;
        };
        ASSERT_EQ(HasZeroByte(word), has([](std::uint8_t b) { return b == 0; })) << value << " at " << place;
        ASSERT_EQ(HasByte(word, 0xFF), has([](std::uint8_t b) { return b == 0xFF; })) << value << " at " << place;
        ASSERT_EQ(HasByte(word, 0x0D), has([](std::uint8_t b) { return b == 0x0D; })) << value << " at " << place;
        ASSERT_EQ(HasByteBelow(word, 0x20), has([](std::uint8_t b) { return b < 0x20; })) << value << " at " << place;
      }
    }
  }
}

}  // namespace
}  // namespace qw
