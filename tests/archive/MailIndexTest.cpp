#include "archive/MailIndex.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ArchiveRig.h"

namespace qw {
namespace {

using MailIndexTest = ArchiveRig;

constexpr const char* kMailHead = "<HTML><head><title>Meta Index Mail</title></head><BODY><p>\r\n";
constexpr const char* kDateHead =
    "<HTML><head><title>Mail-Index f&uuml;r 14.03.2026</title></head><BODY><h1>Mail-Index f&uuml;r "
    "14.03.2026</h1><A HREF=\"MAIL_IDX.HTM\">Rubriken</A><pre>\r\n";

std::string BoardHead(const std::string& board) {
  const std::string t = "Mail-Index Rubrik " + board;
  return "<HTML><head><title>" + t + " </title></head><BODY><h1>" + t +
         "</h1><A HREF=\"../MAIL_IDX.HTM\">Rubriken</A><p><pre>\r\n";
}

TEST_F(MailIndexTest, FirstAndSecondMessageOfABoardAndOfADay) {
  MessageHeader first = Bulletin("12345ABCDE");
  ASSERT_TRUE(Store(first));

  const std::string entry =
      "<A HREF=\"../ALL/INDEX.HTM\">ALL     </A> DL1QW   "
      " <A HREF=\"12345AB1.Txt\">Relaisfunkabend                    </A> "
      " @EU      "
      "   123 Byte  "
      " $12345ABCDE<br>\r\n";
  EXPECT_EQ(Read("BBS/ALL/INDEX.HTM"), BoardHead("ALL") + entry);
  EXPECT_EQ(Read("BBS/MAIL_IDX.HTM"), std::string(kMailHead) +
                                          "*** <A HREF=\"ALL/INDEX.HTM\">ALL</A>  \r\n"
                                          "*** <A HREF=\"20260314.htm\">14.03.2026</A>  \r\n");
  const std::string dateEntry =
      "<A HREF=\"ALL/INDEX.HTM\">ALL     </A> DL1QW   "
      " <A HREF=\"ALL/12345AB1.Txt\">Relaisfunkabend                    </A> "
      " @EU      "
      "   123 Byte  "
      " $12345ABCDE<br>\r\n";
  EXPECT_EQ(Read("BBS/20260314.htm"), std::string(kDateHead) + dateEntry);

  // The second message of the board and of the day adds its entries only.
  const std::string mailIndex = Read("BBS/MAIL_IDX.HTM");
  MessageHeader second = Bulletin("99999XYZ");
  second.fileSize = 1234567;
  ASSERT_TRUE(Store(second));
  const std::string board = Read("BBS/ALL/INDEX.HTM");
  EXPECT_EQ(board.substr(0, BoardHead("ALL").size() + entry.size()), BoardHead("ALL") + entry);
  EXPECT_NE(board.find(" @EU      1234567 Byte   $99999XYZ<br>\r\n"), std::string::npos);
  EXPECT_EQ(Read("BBS/MAIL_IDX.HTM"), mailIndex);
  for (const char* index : {"BBS/ALL/INDEX.HTM", "BBS/20260314.htm", "BBS/MAIL_IDX.HTM"})
    EXPECT_EQ(DeadLinks(index), std::vector<std::string>{}) << index;
}

TEST_F(MailIndexTest, TextFormHasNoHeadsAndItsOwnColumns) {
  settings.IdxHTML = false;
  MessageHeader h = Bulletin("12345ABCDE");
  h.fileNumber = 0x2A;
  ASSERT_TRUE(Store(h));
  const std::string entry = "ALL         1    123 Relaisfunkabend           <DL1QW   @EU   ID:0000002A $12345ABCDE";
  EXPECT_EQ(Read("BBS/ALL/INDEX.TXT"), entry + " file:12345AB1.Txt\r\n");
  EXPECT_EQ(Read("BBS/20260314.Txt"), entry + " file:ALL/12345AB1.Txt\r\n");
  EXPECT_EQ(Read("BBS/MAIL_IDX.TXT"),
            "*** ALL ... ALL/INDEX.TXT\r\n"
            "*** 14.03.2026 ... 20260314.Txt\r\n");
  EXPECT_FALSE(Exists("BBS/MAIL_IDX.HTM"));
}

TEST_F(MailIndexTest, EachFormGrowsOnItsOwn) {
  MessageHeader html = Bulletin("");
  ASSERT_TRUE(Store(html));
  const std::string before = Read("BBS/ALL/INDEX.HTM");
  settings.IdxHTML = false;
  MessageHeader text = Bulletin("");
  ASSERT_TRUE(Store(text));
  EXPECT_EQ(Read("BBS/ALL/INDEX.HTM"), before);
  // The text mail index is new: it gets both lines again.
  EXPECT_EQ(Read("BBS/MAIL_IDX.TXT"), "*** ALL ... ALL/INDEX.TXT\r\n*** 14.03.2026 ... 20260314.Txt\r\n");
}

struct TitleCase {
  std::size_t length;
  std::string html;  // the title column of the HTML entry
  std::string text;  // the title column of the text entry
};

class TitleColumns : public ArchiveRig, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleColumns, FitTheTitle) {
  const TitleCase& c = GetParam();
  std::string title;
  for (std::size_t i = 0; i < c.length; ++i) title.push_back(static_cast<char>('a' + i % 26));
  MessageHeader h = Bulletin("");
  h.title = ShortText(title);
  ASSERT_TRUE(Store(h));
  EXPECT_NE(Read("BBS/ALL/INDEX.HTM").find("\"1.Txt\">" + c.html + "</A> "), std::string::npos);
  settings.IdxHTML = false;
  MessageHeader t = Bulletin("");
  t.title = ShortText(title);
  ASSERT_TRUE(Store(t));
  EXPECT_NE(Read("BBS/ALL/INDEX.TXT").find("    123 " + c.text + " <DL1QW"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Index, TitleColumns,
    ::testing::Values(TitleCase{40, "abcdefghijklmnopqrstuvwxyzabcdefghi", "abcdefghijklmnopqrstuvwxy"},
                      TitleCase{10, "abcdefghij" + std::string(25, ' '), "abcdefghij" + std::string(15, ' ')}));

TEST_F(MailIndexTest, UmlautBoardShowsTheEntityAndLinksTheRawByte) {
  MessageHeader h = Bulletin("", "M\x84RZ");
  ASSERT_TRUE(Store(h));
  EXPECT_TRUE(Exists("BBS/M\x84RZ/1.Txt"));
  EXPECT_NE(Read("BBS/MAIL_IDX.HTM").find("*** <A HREF=\"M%84RZ/INDEX.HTM\">M&auml;RZ</A>  "), std::string::npos);
  EXPECT_NE(Read("BBS/M\x84RZ/INDEX.HTM").find("<title>Mail-Index Rubrik M&auml;RZ </title>"), std::string::npos);
  for (const char* index : {"BBS/M\x84RZ/INDEX.HTM", "BBS/20260314.htm", "BBS/MAIL_IDX.HTM"})
    EXPECT_EQ(DeadLinks(index), std::vector<std::string>{}) << index;
}

TEST_F(MailIndexTest, ReceivedTextNeverBecomesMarkup) {
  MessageHeader h = Bulletin("<b>\"&", "<i>\"x");
  h.title = "<script>alert(\"x\")</script>&amp;";
  h.source = "\"><img";
  h.atBbs = "<EU>";
  ASSERT_TRUE(Store(h));
  for (const char* index : {"BBS/<i>\"x/INDEX.HTM", "BBS/20260314.htm", "BBS/MAIL_IDX.HTM"}) {
    const std::string html = Read(index);
    ASSERT_FALSE(html.empty()) << index;
    EXPECT_EQ(html.find("<script"), std::string::npos) << index;
    EXPECT_EQ(html.find("<i>"), std::string::npos) << index;
    EXPECT_EQ(html.find("<img"), std::string::npos) << index;
    EXPECT_EQ(html.find("<b>"), std::string::npos) << index;
    EXPECT_EQ(html.find("<EU>"), std::string::npos) << index;
    // Every attribute value is plain: no quote, no tag character, no blank in it.
    for (const std::string& target : RawLinkTargets(html))
      EXPECT_EQ(target.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/%"),
                std::string::npos)
          << target;
    EXPECT_EQ(DeadLinks(index), std::vector<std::string>{}) << index;
  }
  const std::string date = Read("BBS/20260314.htm");
  EXPECT_NE(date.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(date.find(">&lt;i&gt;&quot;x   </A>"), std::string::npos);
  EXPECT_NE(date.find("&quot;&gt;&lt;img "), std::string::npos);
  EXPECT_NE(date.find(" $&lt;b&gt;&quot;&amp;<br>"), std::string::npos);
}

TEST_F(MailIndexTest, SenderIsLinkedWhenItsDirectoryExists) {
  // Mail to DL1QW first makes the sender's directory; then DL1QW's bulletin links it.
  MessageHeader personal = Bulletin("", "DL1QW");
  ASSERT_TRUE(Store(personal));
  MessageHeader h = Bulletin("");
  ASSERT_TRUE(Store(h));
  const std::string board = Read("BBS/ALL/INDEX.HTM");
  EXPECT_NE(board.find("</A> <A HREF=\"../DL1QW\">DL1QW  </A>  <A HREF=\"1.Txt\">"), std::string::npos);
  EXPECT_EQ(DeadLinks("BBS/ALL/INDEX.HTM"), std::vector<std::string>{});
}

TEST_F(MailIndexTest, IndexThatCannotBeReadIsAppendedToNotReplaced) {
  MessageHeader first = Bulletin("FIRST1");
  ASSERT_TRUE(Store(first));
  const std::string board = Read("BBS/ALL/INDEX.HTM");
  const std::string mail = Read("BBS/MAIL_IDX.HTM");

  FailingCalls calls;
  calls.failPath = "INDEX.HTM";
  calls.openError = EMFILE;
  calls.readOnly = true;
  MessageStore busy(settings, status, identity, bids, dir.Path(), calls, FixedDay);
  MessageHeader second = Bulletin("SECOND");
  WriteData("$mspy$1", "body\r\n");
  ASSERT_EQ(busy.StoreMessage(ShortText("$mspy$1"), ShortText("Moni"), second), StoreResult::Stored);
  const std::string after = Read("BBS/ALL/INDEX.HTM");
  EXPECT_EQ(after.substr(0, board.size()), board);
  EXPECT_NE(after.find("$SECOND<br>", board.size()), std::string::npos);
  EXPECT_EQ(Read("BBS/MAIL_IDX.HTM"), mail);
}

TEST(MailIndexText, EscapeAndLinkTarget) {
  EXPECT_EQ(MailIndex::EscapeText("a&b\"c<d>e\x84\xAE"), "a&amp;b&quot;c&lt;d&gt;e&auml;&lt;");
  // Long texts are escaped whole, past the 255 bytes of a ShortText.
  EXPECT_EQ(MailIndex::EscapeText(std::string(100, '\xE1')).size(), 700u);
  EXPECT_EQ(MailIndex::LinkTarget("A B/%#?\"<>&\x84.Txt"), "A%20B/%25%23%3F%22%3C%3E%26%84.Txt");
  EXPECT_EQ(MailIndex::DiskName("ALL ."), "ALL");
  EXPECT_EQ(MailIndex::DiskName(".."), "..");
}

}  // namespace
}  // namespace qw
