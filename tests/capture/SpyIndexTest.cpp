#include "capture/SpyIndex.h"

#include <gtest/gtest.h>

#include <string>

#include "CaptureRig.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

struct EscapeCase {
  std::string text, escaped;
};

class IndexHtmlEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(IndexHtmlEscapeTest, LeavesNoMarkup) {
  EXPECT_EQ(IndexHtmlEscape(ShortText(GetParam().text)).View(), GetParam().escaped);
}

INSTANTIATE_TEST_SUITE_P(Texts, IndexHtmlEscapeTest,
                         ::testing::Values(EscapeCase{"DB0ABC-1", "DB0ABC-1"},
                                           EscapeCase{"<script>alert(1)</script>",
                                                      "&lt;script&gt;alert(1)&lt;/script&gt;"},
                                           EscapeCase{"A&B\"C'", "A&amp;B&quot;C'"},
                                           EscapeCase{std::string("ALPHA«»BRAVO"_cp), "ALPHA&lt;&gt;BRAVO"},
                                           EscapeCase{std::string("MÜLLER"_cp), "M&Uuml;LLER"}));

TEST(IndexHtmlEscape, TakesOnlyWholeEntitiesWithinTheRoom) {
  EXPECT_EQ(IndexHtmlEscape(ShortText("ab<c"), 5).View(), "ab");
  EXPECT_EQ(IndexHtmlEscape(ShortText("ab<c"), 6).View(), "ab&lt;");
  EXPECT_EQ(IndexHtmlEscape(ShortText("ab<c"), 7).View(), "ab&lt;c");
}

SpyIndexItem AlphaBravo(const std::string& fileName) {
  return SpyIndexItem{272809, ShortText(fileName), ShortText("ALPHA"), ShortText("BRAVO")};
}

TEST(SpyIndexLines, ExampleLinesOfBothForms) {
  EXPECT_EQ(SpyIndexHtmlLine(AlphaBravo("SPY\\272809.TXT")).View(),
            "ID: 272809  <A HREF=SPY/272809.TXT>ALPHA&lt;&gt;BRAVO</A> <br>");
  EXPECT_EQ(SpyIndexTextLine(AlphaBravo("SPY\\272809.SPY")).View(),
            "       ALPHA       BRAVOSPY\\272809.SPY  ID:272809");
}

TEST(SpyIndexLines, WideValuesAreWrittenWhole) {
  SpyIndexItem item{123456789, ShortText("SPY\\123456789.TXT"), ShortText("LONGCALLSIGN-15"), ShortText("B")};
  EXPECT_EQ(SpyIndexHtmlLine(item).View(), "ID:123456789  <A HREF=SPY/123456789.TXT>LONGCALLSIGN-15&lt;&gt;B</A> <br>");
  EXPECT_EQ(SpyIndexTextLine(item).View(), "LONGCALLSIGN-15           BSPY\\123456789.TXT  ID:123456789");
}

TEST(SpyIndexLines, AnOverlongHostileCallKeepsTheLineWellFormed) {
  SpyIndexItem item{272809, ShortText("SPY\\272809.TXT"), ShortText(std::string(200, '<')), ShortText("\"&")};
  const std::string line(SpyIndexHtmlLine(item).View());
  EXPECT_LE(line.size(), ShortText::kCapacity);
  const std::string prefix = "ID: 272809  <A HREF=SPY/272809.TXT>";
  ASSERT_EQ(line.substr(0, prefix.size()), prefix);
  ASSERT_EQ(line.substr(line.size() - 9), "</A> <br>");
  const std::string calls = line.substr(prefix.size(), line.size() - prefix.size() - 9);
  EXPECT_EQ(calls.find('<'), std::string::npos);
  EXPECT_EQ(calls.size() % 4, 0u);  // whole "&lt;" entities only
}

using SpyIndexTest = CaptureRig;

TEST_F(SpyIndexTest, TheHtmlIndexHasOneHeadingAndALinePerCreatedFile) {
  Capture(IFrame("ALPHA", "BRAVO", 0), "x");
  Capture(IFrame("<b>EVIL", "\"x\"&y", 0), "x");
  const std::string index = dir.Read(std::string(kSpyIndexHtmlName));
  const std::int32_t evilKey = table->Entry(2)->key;
  ASSERT_EQ(std::to_string(evilKey).size(), 6u);
  const std::string evilName = "SPY/" + std::to_string(evilKey) + ".TXT";
  EXPECT_EQ(index, std::string(kSpyIndexHtmlHeading) + "\r\n" +
                       "ID: 272809  <A HREF=SPY/272809.TXT>ALPHA&lt;&gt;BRAVO</A> <br>\r\n" +
                       "ID: " + std::to_string(evilKey) + "  <A HREF=" + evilName +
                       ">&lt;b&gt;EVIL&lt;&gt;&quot;x&quot;&amp;y</A> <br>\r\n");
  // The link reaches the file as it lies on the disk.
  EXPECT_TRUE(dir.Exists(evilName));
  EXPECT_TRUE(dir.Exists("SPY/272809.TXT"));
}

TEST_F(SpyIndexTest, CallsFromTheAirNeverNameAPath) {
  Capture(IFrame("../../etc", "..\\x/y", 0), "x");
  Capture(IFrame(std::string("A\0B", 3), "C", 0), "x");
  std::vector<std::string> files = dir.List("SPY");
  ASSERT_EQ(files.size(), 2u);
  for (const std::string& name : files) {
    EXPECT_EQ(name.find_first_not_of("0123456789"), name.size() - 4) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".TXT");
  }
  EXPECT_EQ(dir.List(""), (std::vector<std::string>{"SPY", "SPY_IDX.HTM"}));
}

}  // namespace
}  // namespace qw
