#include "platform/HostPath.h"

#include <gtest/gtest.h>

#include <string>

namespace qw {
namespace {

struct PathCase {
  std::string os2;
  std::string host;  // empty: refused
  OsCode code;
};

class HostPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(HostPathTest, ConvertsOrRefuses) {
  const PathCase& c = GetParam();
  HostPathBuffer buffer;
  EXPECT_EQ(ToHostPath(c.os2, buffer), c.code);
  EXPECT_EQ(buffer.View(), c.host);
  EXPECT_EQ(std::string(buffer.c_str()), c.host);
  EXPECT_EQ(HostPath(c.os2), c.host);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostPathTest,
    ::testing::Values(PathCase{"BBS\\ALL \\x.Txt", "BBS/ALL/x.Txt", kNoError},
                      PathCase{"BBS\\ALL\\x.Txt. .", "BBS/ALL/x.Txt", kNoError},
                      PathCase{"SPY\\DB0XYZ.TXT", "SPY/DB0XYZ.TXT", kNoError}, PathCase{"a/b\\c", "a/b/c", kNoError},
                      PathCase{"/tmp\\a ", "/tmp/a", kNoError}, PathCase{"BBS\\", "BBS/", kNoError},
                      PathCase{" lead", " lead", kNoError}, PathCase{"..\\x", "../x", kNoError},
                      PathCase{".\\x", "./x", kNoError}, PathCase{"a.b.c", "a.b.c", kNoError},
                      // Names that shorten to nothing would climb or vanish: refused.
                      PathCase{"BBS\\.. \\x", "", kErrorInvalidName}, PathCase{"BBS\\...\\x", "", kErrorInvalidName},
                      PathCase{"BBS\\ \\x", "", kErrorInvalidName}, PathCase{"BBS\\. ", "", kErrorInvalidName},
                      PathCase{"", "", kErrorInvalidName},
                      PathCase{std::string("x.htm\0.txt", 10), "", kErrorInvalidName},
                      PathCase{std::string(5000, 'a'), "", kErrorFilenameTooLong}));

TEST(HostPathLengthTest, TheLongestPathFits) {
  HostPathBuffer buffer;
  std::string longest(kMaxHostPath, 'a');
  EXPECT_EQ(ToHostPath(longest, buffer), kNoError);
  EXPECT_EQ(buffer.View().size(), kMaxHostPath);
  EXPECT_EQ(ToHostPath(longest + "b", buffer), kErrorFilenameTooLong);
}

}  // namespace
}  // namespace qw
