#include "platform/Cp850.h"

#include <gtest/gtest.h>

#include "support/ShortText.h"

namespace qw {
namespace {

TEST(Cp850, LiteralsBecomeSingleBytes) {
  static_assert("binär"_cp.size() == 5);
  EXPECT_EQ("binär"_cp, std::string_view("bin\x84r"));
  EXPECT_EQ("░»«═■ßÄÖÜöü"_cp, std::string_view("\xB0\xAF\xAE\xCD\xFE\xE1\x8E\x99\x9A\x94\x81"));
  EXPECT_EQ(""_cp, std::string_view());
}

TEST(Cp850, EveryHighByteRoundTrips) {
  for (int b = 0; b < 256; ++b) EXPECT_EQ(UnicodeToCp850(Cp850ToUnicode(static_cast<std::uint8_t>(b))), b) << b;
  EXPECT_EQ(UnicodeToCp850(U'€'), -1);
}

TEST(ShortText, TruncatesSilentlyAt255) {
  ShortText t;
  for (int i = 0; i < 300; ++i) t += 'x';
  EXPECT_EQ(t.Length(), 255u);
  t.Erase(0, 250);
  EXPECT_EQ(t, "xxxxx");
  ShortText u = ShortText("ab") + "cd";
  EXPECT_EQ(u.Sub(1, 2), "bc");
  EXPECT_EQ(u.ByteAt(10), 0);
}

}  // namespace
}  // namespace qw
