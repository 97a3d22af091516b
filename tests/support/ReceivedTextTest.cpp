// Received text for the screen: well-formed UTF-8 as its CP850 characters, other bytes
// as they are.

#include "support/ReceivedText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/Cp850.h"

namespace qw {
namespace {

std::string Screen(std::string_view received) { return std::string(ReceivedTextToCp850(received).View()); }

TEST(ReceivedText, Utf8BecomesItsCp850Characters) {
  EXPECT_EQ(Screen("amatör Radyocular"), std::string("amatör Radyocular"_cp));
  EXPECT_EQ(Screen("Grüße aus Köln"), std::string("Grüße aus Köln"_cp));
  // Characters CP850 lacks: a substitute each, however many bytes they take.
  EXPECT_EQ(Screen("Sıcak ş €5 ✓"), std::string("Sıcak ? ?5 ?"_cp));  // ı is in CP850, ş € ✓ are not
  EXPECT_EQ(Screen("73 \xF0\x9F\x98\x80"), "73 ?");
}

TEST(ReceivedText, OtherBytesStayAsTheyAre) {
  EXPECT_EQ(Screen("plain ASCII"), "plain ASCII");
  // CP850 umlauts (ä ö ü as 0x84 0x94 0x81) are no UTF-8.
  EXPECT_EQ(Screen("Gr\x81\xE1"
                   "e"),
            "Gr\x81\xE1"
            "e");
  // One broken sequence keeps the whole text as CP850.
  EXPECT_EQ(Screen("ö \xC3"), "ö \xC3");
  EXPECT_EQ(Screen(""), "");
}

}  // namespace
}  // namespace qw
