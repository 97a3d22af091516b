#include "archive/MessageStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "ArchiveRig.h"
#include "support/DateTime.h"

namespace qw {
namespace {

using MessageStoreTest = ArchiveRig;

TEST_F(MessageStoreTest, BulletinFileByteForByte) {
  MessageHeader h = Bulletin("12345ABCDE");
  h.uploader = "DB0QWK";
  h.downloader = " DB0HAM";
  h.downloadTime = DateToSeconds(14, 3, 26, 10, 20, 0);
  // Four header lines of the capture, then the body.
  const std::string captured = "head line\r\nsubject\r\nbid line\r\nfourth\r\n";
  h.bodyOffset = static_cast<std::uint16_t>(captured.size());
  ASSERT_TRUE(Store(h, captured + "Body text\r\nmore\r\n"));

  EXPECT_EQ(Read("BBS/ALL/12345AB1.Txt"),
            "Subject: Relaisfunkabend\r\n"
            "From: DL1QW\r\n"
            "Path: Moni!DB0HAM!DB0QWK!...!DL1QW\r\n"
            "Newsgroup: ampr.bbs.all\r\n"
            "Distribution: EU\r\n"
            "Message-ID: <12345ABCDE@quelwick.invalid>\r\n"
            "Date: Sat, 12 Dec 2026 18:30:00 \r\n"
            "X-Length: 123 Bytes \r\n"
            "X-Download: Sat, 14 Mar 2026 10:20:00 \r\n"
            "X-BBS-BID: 12345ABCDE\r\n"
            "X-RX-Program: Quelwick 25.7.96 970328\r\n"
            "\r\n"
            "Body text\r\nmore\r\n");
  EXPECT_EQ(h.storedName, "12345AB1.Txt");
  EXPECT_EQ(h.storeCounter, 1);
  EXPECT_EQ(h.downloader, "DB0HAM");
  // The temporary files are gone; the ID is known.
  EXPECT_EQ(List(""), std::vector<std::string>{"BBS"});
  EXPECT_TRUE(bids.FindBid(ShortText("12345ABCDE")));
  EXPECT_GE(status.draws, 1);
}

TEST_F(MessageStoreTest, BroadcastFileWithEveryOptionalLine) {
  MessageHeader h = Bulletin("");
  h.destination = "Rund Spruch";
  h.title = "Keps";
  h.keywords = "  orbit  ";
  h.uploader = "DK5ZB";
  h.fileNumber = 0x1A2B;
  h.fileType = 3;
  h.lastModified = 1;
  h.uploadTime = 2;
  h.downloadTime = 3;
  h.expireTime = 4;
  h.downloadCount = 7;
  h.bbsMsgType = 'B';
  std::filesystem::create_directory(dir / "BBS");  // the reception made it
  ASSERT_EQ(store.StoreMessage(ShortText("BBS\\00001A2B"), ShortText("PACSAT"), h), StoreResult::Stored);
  EXPECT_EQ(Read("BBS/Rund Spruch/1.Txt"),
            "Subject: Keps\r\n"
            "From: DL1QW\r\n"
            "Path: PACSAT!!DK5ZB!...!DL1QW\r\n"
            "To: rund spruch\r\n"
            "Date: Sat, 12 Dec 2026 18:30:00 \r\n"
            "Keywords: orbit\r\n"
            "X-Length: 123 Bytes \r\n"
            "X-Last-Mod: Thu, 1 Jan 1970  0:00:01 \r\n"
            "X-Uploadt.: Thu, 1 Jan 1970  0:00:02 \r\n"
            "X-Download: Thu, 1 Jan 1970  0:00:03 \r\n"
            "X-Lifetime: Thu, 1 Jan 1970  0:00:04 \r\n"
            "X-Downloadcount: 7\r\n"
            "X-BBS-Msg-Type: B\r\n"
            "X-BBS-BC-FID: 6699@DK5ZB\r\n"
            "X-BBS-BC-Filetype: 3\r\n"
            "X-RX-Program: Quelwick 25.7.96 970328\r\n"
            "\r\n");  // no data file: the header only
  EXPECT_EQ(h.destination, "RundSpruch");
}

TEST_F(MessageStoreTest, PersonalMailWithoutCallsHasNoPathLineAndCountsNames) {
  MessageHeader h = Bulletin("", "DL1ABC");
  ASSERT_TRUE(Store(h));
  const std::string file = Read("BBS/DL1ABC/1.Txt");
  EXPECT_EQ(file.find("Path: "), std::string::npos);
  EXPECT_NE(file.find("\r\nTo: dl1abc\r\nDate: "), std::string::npos);
  EXPECT_EQ(file.find("Message-ID"), std::string::npos);
  EXPECT_EQ(file.find("X-BBS-BC-FID"), std::string::npos);

  MessageHeader second = Bulletin("", "DL1ABC");
  ASSERT_TRUE(Store(second));
  EXPECT_EQ(second.storedName, "2.Txt");
  // No ID, nothing in the store.
  EXPECT_EQ(Read("BBS/BID.MON"), "");
}

TEST_F(MessageStoreTest, KnownBulletinIsRefusedWhateverItsCase) {
  MessageHeader first = Bulletin("dl1qw$42");
  ASSERT_TRUE(Store(first));
  const std::string indexBefore = Read("BBS/ALL/INDEX.HTM");

  MessageHeader again = Bulletin("DL1QW$42");
  std::ofstream(dir / "$mspy$1.$WR") << "state";
  EXPECT_FALSE(Store(again));
  EXPECT_FALSE(Exists("$mspy$1.$DT"));
  EXPECT_FALSE(Exists("$mspy$1.$WR"));
  EXPECT_EQ(List("BBS/ALL"), (std::vector<std::string>{"INDEX.HTM", "dl1qw$41.Txt"}));
  EXPECT_EQ(Read("BBS/ALL/INDEX.HTM"), indexBefore);
  EXPECT_EQ(Read("BBS/BID.MON").size(), 26u);
}

TEST_F(MessageStoreTest, IdOfBlanksIsLookedUpAndStoredButCountsAsPersonal) {
  MessageHeader h = Bulletin("    ");
  ASSERT_TRUE(Store(h));
  EXPECT_EQ(Read("BBS/BID.MON").size(), 26u);
  EXPECT_NE(Read("BBS/ALL/    1.Txt").find("\r\nTo: all\r\n"), std::string::npos);
  MessageHeader again = Bulletin("    ");
  EXPECT_FALSE(Store(again));
}

TEST_F(MessageStoreTest, LongTitleCutsTheFirstGroup) {
  MessageHeader h = Bulletin("");
  h.title = ShortText(std::string(250, 't'));
  ASSERT_TRUE(Store(h));
  // "Subject: " and 246 bytes of the title fill the group; no line end, no From line.
  EXPECT_EQ(Read("BBS/ALL/1.Txt").substr(0, 255 + 9), "Subject: " + std::string(246, 't') + "To: all\r\n");
}

TEST_F(MessageStoreTest, PlusInBidBecomesXInTheNameOnly) {
  MessageHeader h = Bulletin("AB+CD");
  ASSERT_TRUE(Store(h));
  EXPECT_EQ(h.storedName, "ABXCD1.Txt");
  EXPECT_NE(Read("BBS/ALL/ABXCD1.Txt").find("X-BBS-BID: AB+CD\r\n"), std::string::npos);
}

TEST_F(MessageStoreTest, NamesStayAsTheyWereWhileDistinctThenGrowLonger) {
  MessageHeader a = Bulletin("12345ABCDE");
  MessageHeader b = Bulletin("12345ABXYZ");
  ASSERT_TRUE(Store(a));
  ASSERT_TRUE(Store(b));
  EXPECT_EQ(a.storedName, "12345AB1.Txt");
  EXPECT_EQ(b.storedName, "12345AB2.Txt");
  for (int i = 3; i <= 9; ++i) std::ofstream(dir / ("BBS/ALL/12345AB" + std::to_string(i) + ".Txt")) << "x";

  // The nine names of eight characters are taken (the series learned 3 from the two
  // stored, and steps over the seven made beside it); the tenth gets the longer name.
  MessageHeader c = Bulletin("12345ABQQQ");
  ASSERT_TRUE(Store(c));
  EXPECT_EQ(c.storeCounter, 10);
  EXPECT_EQ(c.storedName, "12345AB10.Txt");
  EXPECT_EQ(Read("BBS/ALL/12345AB10.Txt").substr(0, 25), "Subject: Relaisfunkabend\r");
  EXPECT_NE(Read("BBS/ALL/INDEX.HTM").find("HREF=\"12345AB10.Txt\""), std::string::npos);
  EXPECT_FALSE(Exists("$mspy$1.$$$"));

  // A new run knows nothing of the series: it finds the first free name as before.
  MessageStore next(settings, status, identity, bids, dir.Path(), SystemCalls(), FixedDay);
  MessageHeader d = Bulletin("12345ABRRR");
  WriteData("$mspy$1", "body\r\n");
  ASSERT_EQ(next.StoreMessage(ShortText("$mspy$1"), ShortText("Moni"), d), StoreResult::Stored);
  EXPECT_EQ(d.storedName, "12345AB11.Txt");
}

TEST_F(MessageStoreTest, PersonalMailNeverRunsOutOfNames) {
  // The old limit was 501 names a board.
  std::filesystem::create_directories(dir / "BBS/DL1ABC");
  for (int i = 1; i <= 501; ++i) std::ofstream(dir / ("BBS/DL1ABC/" + std::to_string(i) + ".Txt")) << "x";
  MessageHeader h = Bulletin("", "DL1ABC");
  ASSERT_TRUE(Store(h));
  EXPECT_EQ(h.storedName, "502.Txt");
  MessageHeader again = Bulletin("", "DL1ABC");
  ASSERT_TRUE(Store(again));
  EXPECT_EQ(again.storedName, "503.Txt");
}

TEST_F(MessageStoreTest, ANameCostsOneRenameOnceTheSeriesIsKnown) {
  CountingCalls calls;
  MessageStore counted(settings, status, identity, bids, dir.Path(), calls, FixedDay);
  for (int i = 1; i <= 200; ++i) {
    MessageHeader h = Bulletin("", "DL1ABC");
    WriteData("$mspy$1", "body\r\n");
    const int renamesBefore = calls.renames;
    const int dirsBefore = calls.makeDirectories;
    ASSERT_EQ(counted.StoreMessage(ShortText("$mspy$1"), ShortText("Moni"), h), StoreResult::Stored);
    EXPECT_EQ(h.storeCounter, i);
    if (i > 1) {
      EXPECT_EQ(calls.renames - renamesBefore, 1) << i;
      // Only the board index's directory (the board without blanks) is made again.
      EXPECT_LE(calls.makeDirectories - dirsBefore, 1) << i;
    }
  }
}

TEST_F(MessageStoreTest, ANewRunFindsTheFirstFreeNameWithoutTryingTheTakenOnes) {
  // A board that earlier runs filled, with one name free in the middle and the series
  // of a bulletin ID beside it.
  std::filesystem::create_directories(dir / "BBS/DL1ABC");
  for (int i = 1; i <= 2000; ++i)
    if (i != 1500) std::ofstream(dir / ("BBS/DL1ABC/" + std::to_string(i) + ".Txt")) << "x";
  for (int i = 1; i <= 4; ++i) std::ofstream(dir / ("BBS/DL1ABC/DB0QWK" + std::to_string(i) + ".Txt")) << "x";
  CountingCalls calls;
  MessageStore counted(settings, status, identity, bids, dir.Path(), calls, FixedDay);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"", "1500.Txt"}, {"", "2001.Txt"}, {"DB0QWK", "DB0QWK5.Txt"}, {"", "2002.Txt"}};
  for (const auto& [bid, name] : expected) {
    MessageHeader h = Bulletin(bid, "DL1ABC");
    WriteData("$mspy$1", "body\r\n");
    const int renamesBefore = calls.renames;
    ASSERT_EQ(counted.StoreMessage(ShortText("$mspy$1"), ShortText("Moni"), h), StoreResult::Stored);
    EXPECT_EQ(h.storedName, name);
    EXPECT_EQ(calls.renames - renamesBefore, 1) << name;
  }
}

TEST_F(MessageStoreTest, ThirtyCharacterBidIsStoredAgainEachTime) {
  const std::string bid(30, 'Q');
  MessageHeader first = Bulletin(bid);
  MessageHeader second = Bulletin(bid);
  ASSERT_TRUE(Store(first));
  ASSERT_TRUE(Store(second));
  EXPECT_EQ(Read("BBS/BID.MON").size(), 52u);
  EXPECT_EQ(second.storedName, "QQQQQQQ2.Txt");
}

TEST_F(MessageStoreTest, BodyBeyondTheDataGivesTheHeaderOnly) {
  MessageHeader h = Bulletin("");
  h.bodyOffset = 500;
  ASSERT_TRUE(Store(h, "short\r\n"));
  const std::string file = Read("BBS/ALL/1.Txt");
  EXPECT_EQ(file.substr(file.size() - 4), "\r\n\r\n");
  EXPECT_EQ(file.find("short"), std::string::npos);
}

TEST_F(MessageStoreTest, BodyIsCopiedWholeAcrossBlocks) {
  std::string body;
  for (int i = 0; i < 1000; ++i) body += "line " + std::to_string(i) + "\r\n";
  MessageHeader h = Bulletin("");
  h.bodyOffset = 3;
  ASSERT_TRUE(Store(h, "xx\n" + body));
  const std::string file = Read("BBS/ALL/1.Txt");
  EXPECT_EQ(file.substr(file.find("\r\n\r\n") + 4), body);
}

// Received destinations and IDs: whatever they hold, the file lands in one directory
// directly below "BBS", and nothing is written anywhere else.
struct HostileCase {
  std::string destination;
  std::string bid;
  std::string directory;  // below BBS
  std::string name;
};

class HostileNames : public ArchiveRig, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileNames, StayInsideTheArchive) {
  const HostileCase& c = GetParam();
  MessageHeader h = Bulletin(c.bid, c.destination);
  ASSERT_TRUE(Store(h));
  EXPECT_TRUE(Exists("BBS/" + c.directory + "/" + c.name)) << c.directory << "/" << c.name;
  EXPECT_EQ(h.storedName, ShortText(c.name));
  EXPECT_EQ(List(""), std::vector<std::string>{"BBS"});
  EXPECT_EQ(List("BBS/" + c.directory).size(), 2u);  // the file and, here or beside it, the index
  for (const std::string& index : {std::string("BBS/MAIL_IDX.HTM"), std::string("BBS/20260314.htm")}) {
    EXPECT_EQ(DeadLinks(index), std::vector<std::string>{}) << index;
  }
}

INSTANTIATE_TEST_SUITE_P(Archive, HostileNames,
                         ::testing::Values(HostileCase{"..", "", "X", "1.Txt"}, HostileCase{".", "", "X", "1.Txt"},
                                           HostileCase{"...", "", "X", "1.Txt"}, HostileCase{"", "", "X", "1.Txt"},
                                           HostileCase{"A\\B", "", "AXB", "1.Txt"},
                                           HostileCase{"../../etc", "", "..X..Xetc", "1.Txt"},
                                           HostileCase{"C:\\x", "", "CXXx", "1.Txt"},
                                           HostileCase{std::string("AL\0L", 4), "", "ALXL", "1.Txt"},
                                           HostileCase{"ALL", "../../x", "ALL", "..X..Xx1.Txt"},
                                           HostileCase{"ALL", std::string("B\0D/\\:", 6), "ALL", "BXDXXX1.Txt"},
                                           HostileCase{"MAIL_IDX.HTM", "", "MAIL_IDXXHTM", "1.Txt"},
                                           HostileCase{"bid.mon", "", "bidXmon", "1.Txt"},
                                           HostileCase{"20260314.htm", "", "20260314Xhtm", "1.Txt"},
                                           HostileCase{"0000ABCD.$DT", "", "0000ABCDX$DT", "1.Txt"},
                                           HostileCase{"100%#?&", "", "100%#?&", "1.Txt"}));

TEST_F(MessageStoreTest, DestinationWithBlanksKeepsItsDirectoryAndTheLinksReachIt) {
  MessageHeader h = Bulletin("", "A B");
  ASSERT_TRUE(Store(h));
  EXPECT_TRUE(Exists("BBS/A B/1.Txt"));
  EXPECT_EQ(h.destination, "AB");
  // The board index is named without the blank; its entry reaches the file beside.
  EXPECT_TRUE(Exists("BBS/AB/INDEX.HTM"));
  EXPECT_NE(Read("BBS/AB/INDEX.HTM").find("HREF=\"../A%20B/1.Txt\""), std::string::npos);
  EXPECT_EQ(DeadLinks("BBS/AB/INDEX.HTM"), std::vector<std::string>{});
  EXPECT_EQ(DeadLinks("BBS/20260314.htm"), std::vector<std::string>{});
  EXPECT_EQ(DeadLinks("BBS/MAIL_IDX.HTM"), std::vector<std::string>{});
}

TEST_F(MessageStoreTest, FailingRenameStoresNothingAndKeepsTheData) {
  FailingCalls calls;
  calls.renameError = EACCES;
  MessageStore failing(settings, status, identity, bids, dir.Path(), calls, FixedDay);
  MessageHeader h = Bulletin("RENAME1");
  WriteData("$mspy$1", "body\r\n");
  EXPECT_EQ(failing.StoreMessage(ShortText("$mspy$1"), ShortText("Moni"), h), StoreResult::Failed);
  EXPECT_EQ(h.storedName, "");
  EXPECT_EQ(failing.LastFault().code, kErrorAccessDenied);
  EXPECT_NE(failing.LastFault().path.find("BBS\\ALL\\RENAME11.Txt"), std::string::npos) << failing.LastFault().path;
  EXPECT_FALSE(Exists("$mspy$1.$$$"));
  EXPECT_EQ(Read("$mspy$1.$DT"), "body\r\n");
  EXPECT_FALSE(Exists("BBS/20260314.htm"));
  // The ID is not known: the next copy of the bulletin is stored.
  EXPECT_FALSE(bids.FindBid(ShortText("RENAME1")));
  MessageHeader again = Bulletin("RENAME1");
  ASSERT_TRUE(Store(again));
  EXPECT_EQ(again.storedName, "RENAME11.Txt");
}

}  // namespace
}  // namespace qw
