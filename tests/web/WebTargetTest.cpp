#include "web/WebTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qw {
namespace {

TEST(WebTargetTest, TakesThePathAndTheParametersApart) {
  const auto target = ParseWebTarget("/api/frames?since=42&q=DB0QWK%20x&flag&q=second&empty=");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->path, "/api/frames");
  EXPECT_EQ(target->Parameter("q"), "DB0QWK x");
  EXPECT_EQ(target->Parameter("flag"), "");
  EXPECT_EQ(target->Parameter("empty"), "");
  EXPECT_FALSE(target->Parameter("none"));
  EXPECT_EQ(target->Number("since"), 42u);
  EXPECT_EQ(ParseWebTarget("/a+b?x=a+b")->path, "/a+b");
  EXPECT_EQ(ParseWebTarget("/a+b?x=a+b")->Parameter("x"), "a b");
  EXPECT_EQ(ParseWebTarget("/archive/ALL/1.TXT")->path, "/archive/ALL/1.TXT");
  EXPECT_EQ(ParseWebTarget("/stations/")->path, "/stations/");
}

TEST(WebTargetTest, RefusesWhatIsNoPathOfOurs) {
  for (const std::string& bad :
       std::vector<std::string>{"", "stations", "//x", "/a//b", "/..", "/a/../b", "/a/./b", "/%2e%2e/x", "/a%2F..%2Fb",
                                "/a%5cb", "/a\\b", "/a%00b", "/a%zz", "/a%4", "/a%", "/x?q=%00", "/x?q=%g1", "/a#b",
                                std::string(WebTarget::kMaxTarget + 1, 'a')})
    EXPECT_FALSE(ParseWebTarget(bad)) << bad;
  std::string many = "/x?";
  for (std::size_t i = 0; i <= WebTarget::kMaxParameters; ++i) many += "a=1&";
  EXPECT_FALSE(ParseWebTarget(many));
}

TEST(WebTargetTest, ANumberIsWholeAndFits) {
  const auto target = ParseWebTarget("/x?a=7&b=-1&c=1e3&d=18446744073709551616&e=&f=12x");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->Number("a"), 7u);
  for (const char* name : {"b", "c", "d", "e", "f", "g"}) EXPECT_FALSE(target->Number(name)) << name;
}

}  // namespace
}  // namespace qw
