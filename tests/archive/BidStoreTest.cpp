#include "archive/BidStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "ArchiveRig.h"
#include "testsupport/MemoryConsole.h"
#include "testsupport/TempDir.h"

namespace qw {
namespace {

std::string Record(const std::string& id) {
  std::string r(26, '\0');
  r[0] = static_cast<char>(id.size());
  r.replace(1, id.size(), id);
  return r;
}

class BidStoreTest : public ::testing::Test {
 protected:
  std::string File() const { return test::ReadFileBytes(dir / "BBS/BID.MON"); }
  void WriteFile(const std::string& bytes) const {
    std::filesystem::create_directory(dir / "BBS");
    std::ofstream(dir / "BBS/BID.MON", std::ios::binary) << bytes;
  }

  test::TempDir dir;
  MemoryConsole console;
  BidStore store{console.Out(), dir.Path()};
};

TEST_F(BidStoreTest, FirstLookupMakesDirectoryAndEmptyFile) {
  EXPECT_FALSE(store.IsOpen());
  EXPECT_FALSE(store.FindBid(ShortText("ABC")));
  EXPECT_TRUE(store.IsOpen());
  EXPECT_EQ(store.Status(), 0);
  EXPECT_TRUE(test::FileExists(dir / "BBS/BID.MON"));
  EXPECT_EQ(File(), "");
}

TEST_F(BidStoreTest, RecordsAreTwentySixBytesCutAtTwentyFour) {
  store.AddBid(ShortText("12345ABCDE"));
  store.AddBid(ShortText(""));  // writes nothing
  const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  store.AddBid(ShortText(thirty));
  EXPECT_EQ(File(), Record("12345ABCDE") + Record(thirty.substr(0, 24)));

  // The cut ID answers only in its cut form: the full one is never found.
  EXPECT_FALSE(store.FindBid(ShortText(thirty)));
  BidRecord found{};
  ASSERT_TRUE(store.FindBid(ShortText(thirty.substr(0, 24)), found));
  EXPECT_EQ(std::string(found.begin(), found.end()), Record(thirty.substr(0, 24)));
}

TEST_F(BidStoreTest, ComparesWithLengthAndExactBytes) {
  store.AddBid(ShortText("ABCD"));
  EXPECT_FALSE(store.FindBid(ShortText("ABC")));
  EXPECT_FALSE(store.FindBid(ShortText("ABCDE")));
  EXPECT_FALSE(store.FindBid(ShortText("abcd")));  // the caller upper-cases
  EXPECT_TRUE(store.FindBid(ShortText("ABCD")));
  // Zero bytes are part of an ID, not its end.
  store.AddBid(ShortText(std::string_view("A\0B", 3)));
  EXPECT_TRUE(store.FindBid(ShortText(std::string_view("A\0B", 3))));
  EXPECT_FALSE(store.FindBid(ShortText("A")));
}

TEST_F(BidStoreTest, KnowsItsRecordsAfterReopening) {
  store.AddBid(ShortText("FIRST"));
  store.CloseBidStore();
  EXPECT_FALSE(store.IsOpen());

  BidStore again(console.Out(), dir.Path());
  EXPECT_TRUE(again.FindBid(ShortText("FIRST")));
  again.AddBid(ShortText("SECOND"));
  again.CloseBidStore();
  EXPECT_EQ(File(), Record("FIRST") + Record("SECOND"));
  // The first store opens again at its next use and sees both.
  EXPECT_TRUE(store.FindBid(ShortText("SECOND")));
  EXPECT_EQ(console.MonitorText(), "");
}

TEST_F(BidStoreTest, ManyRecordsAllAnswer) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += Record("BID" + std::to_string(i));
  WriteFile(bytes);
  EXPECT_TRUE(store.FindBid(ShortText("BID0")));
  EXPECT_EQ(store.RecordCount(), 5000u);
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(store.FindBid(ShortText("BID" + std::to_string(i)))) << i;
  for (int i = 5000; i < 5100; ++i) ASSERT_FALSE(store.FindBid(ShortText("BID" + std::to_string(i)))) << i;
  for (int i = 5000; i < 6000; ++i) store.AddBid(ShortText("BID" + std::to_string(i)));
  for (int i = 0; i < 6000; i += 7) ASSERT_TRUE(store.FindBid(ShortText("BID" + std::to_string(i)))) << i;
}

TEST_F(BidStoreTest, DuplicateRecordsAnswerWithTheFirst) {
  WriteFile(Record("SAME") + Record("SAME"));
  store.AddBid(ShortText("SAME"));  // no test for an existing record
  BidRecord found{};
  EXPECT_TRUE(store.FindBid(ShortText("SAME"), found));
  EXPECT_EQ(File(), Record("SAME") + Record("SAME") + Record("SAME"));
}

TEST_F(BidStoreTest, TornLastRecordIsOverwritten) {
  // A write that did not finish left 10 bytes of a record behind.
  WriteFile(Record("WHOLE") + Record("TORN").substr(0, 10));
  EXPECT_FALSE(store.FindBid(ShortText("TORN")));
  store.AddBid(ShortText("NEXT"));
  EXPECT_EQ(File(), Record("WHOLE") + Record("NEXT"));
}

TEST_F(BidStoreTest, CorruptLengthByteMatchesNothing) {
  std::string bad(26, 'Z');
  bad[0] = static_cast<char>(200);
  WriteFile(bad + Record("OK"));
  EXPECT_TRUE(store.FindBid(ShortText("OK")));
  EXPECT_FALSE(store.FindBid(ShortText(std::string(25, 'Z'))));
}

TEST_F(BidStoreTest, UnopenableFileAnswersFalseAndWritesNothing) {
  // A directory where the file should be: the open is refused (access denied).
  std::filesystem::create_directories(dir / "BBS/BID.MON");
  EXPECT_FALSE(store.FindBid(ShortText("X")));
  EXPECT_EQ(store.Status(), kErrorAccessDenied);
  EXPECT_FALSE(store.IsOpen());
  store.AddBid(ShortText("X"));
  EXPECT_FALSE(store.FindBid(ShortText("X")));
  store.CloseBidStore();  // nothing open: no message
  EXPECT_EQ(console.MonitorText(), "");
}

TEST_F(BidStoreTest, FailedCloseSaysSo) {
  FailingCalls calls;
  BidStore failing(console.Out(), dir.Path(), calls);
  failing.AddBid(ShortText("X"));
  calls.closeError = EIO;
  failing.CloseBidStore();
  EXPECT_EQ(console.MonitorLines(), std::vector<std::string>{"IO-Fehler beim Schliessend von BID.MON"});
}

}  // namespace
}  // namespace qw
