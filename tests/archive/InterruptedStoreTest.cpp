// A run killed at every step of filing messages (SIGKILL just before the n-th call that
// changes a file, for every n), then the next start: every message that is in the
// archive is in its board index and its day's index exactly once, each index is named
// in the mail index, the bulletin ID of every stored bulletin is known, and the
// journal is gone. Three messages are filed: into a board that has an index already,
// into a board that gets its first one, and a personal mail.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ArchiveRig.h"
#include "archive/BidStore.h"
#include "archive/MessageStore.h"
#include "archive/StoreJournal.h"
#include "testsupport/KilledCalls.h"

namespace qw {
namespace {

namespace fs = std::filesystem;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class InterruptedStore : public ArchiveRig {
 protected:
  InterruptedStore() {
    // The archive before: one bulletin in ALL.
    MessageHeader first = Bulletin("FIRST1");
    EXPECT_TRUE(Store(first, "first\r\n", "$mspy$9"));
  }

  // The three messages through `calls` (the data files are there before the run).
  void FileMessages(Syscalls& calls) {
    for (const char* base : {"$mspy$1", "$mspy$2", "$mspy$3"}) WriteData(base, std::string("text of ") + base);
    BidStore runBids(console.Out(), dir.Path(), calls);
    MessageStore runStore(settings, status, identity, runBids, dir.Path(), calls, FixedDay);
    MessageHeader all = Bulletin("SECOND2");
    MessageHeader os2 = Bulletin("THIRD3", "OS2");
    MessageHeader mail = Bulletin("");
    mail.destination = "DK5ZB";
    runStore.StoreMessage(ShortText("$mspy$1"), ShortText("Moni"), all);
    runStore.StoreMessage(ShortText("$mspy$2"), ShortText("Moni"), os2);
    runStore.StoreMessage(ShortText("$mspy$3"), ShortText("Moni"), mail);
  }

  // The next start's hook, then every check.
  void CheckAfterRestart() {
    BidStore nextBids(console.Out(), dir.Path());
    MessageStore next(settings, status, identity, nextBids, dir.Path(), SystemCalls(), FixedDay);
    next.FinishInterruptedStore();
    EXPECT_FALSE(Exists("BBS/" + std::string(kStoreJournalName)));

    const std::string mailIndex = Read("BBS/MAIL_IDX.HTM");
    const std::string dayIndex = Read("BBS/20260314.htm");
    if (!dayIndex.empty()) {
      EXPECT_EQ(Count(mailIndex, "HREF=\"20260314.htm\""), 1) << mailIndex;
    }
    for (const auto& board : fs::directory_iterator(dir / "BBS")) {
      if (!board.is_directory()) continue;
      const std::string name = board.path().filename().string();
      const std::string boardIndex = Read("BBS/" + name + "/INDEX.HTM");
      for (const auto& file : fs::directory_iterator(board.path())) {
        const std::string stored = file.path().filename().string();
        if (stored == "INDEX.HTM") continue;
        SCOPED_TRACE(name + "/" + stored);
        EXPECT_EQ(Count(boardIndex, "HREF=\"" + stored + "\""), 1) << boardIndex;
        EXPECT_EQ(Count(dayIndex, "HREF=\"" + name + "/" + stored + "\""), 1) << dayIndex;
        EXPECT_EQ(Count(mailIndex, "HREF=\"" + name + "/INDEX.HTM\""), 1) << mailIndex;
        const std::string text = Read("BBS/" + name + "/" + stored);
        const std::size_t bid = text.find("X-BBS-BID: ");
        if (bid != std::string::npos) {
          EXPECT_TRUE(nextBids.FindBid(ShortText(text.substr(bid + 11, text.find("\r\n", bid) - bid - 11))));
        }
      }
      EXPECT_TRUE(DeadLinks("BBS/" + name + "/INDEX.HTM").empty());
    }
  }
};

TEST_F(InterruptedStore, AKillAtAnyStepLeavesEveryStoredMessageInItsIndicesAfterTheNextStart) {
  const fs::path prior = fs::path(dir.Path()).parent_path() / (fs::path(dir.Path()).filename().string() + "-prior");
  fs::copy(dir.Path(), prior, fs::copy_options::recursive);
  int changes = 0;
  {
    test::KilledCalls counting;
    FileMessages(counting);
    changes = counting.Changes();
  }
  ASSERT_GT(changes, 20);
  for (int n = 1; n <= changes && !HasFatalFailure(); ++n) {
    SCOPED_TRACE(::testing::Message() << "killed before change " << n << " of " << changes);
    fs::remove_all(dir.Path());
    fs::copy(prior, dir.Path(), fs::copy_options::recursive);
    test::KilledCalls killed(n);
    FileMessages(killed);
    ASSERT_TRUE(killed.Killed());
    CheckAfterRestart();
  }
  fs::remove_all(prior);
}

TEST(StoreJournal, ARecordCutShortOrDamagedIsNoRecord) {
  StoreJournalEntry entry;
  entry.newsPath = "$mspy$1.$$$";
  entry.target = "BBS\\ALL\\1.Txt";
  entry.newsSize = 1234;
  entry.boardDir = "ALL";
  entry.day = LocalTime{2026, 3, 14, 10, 20, 30};
  entry.header.title = "T\xE4tigkeit\r\n";
  entry.header.storeCounter = 7;
  const std::string record = StoreJournal::Encode(entry);
  StoreJournalEntry back;
  ASSERT_TRUE(StoreJournal::Decode(record, back));
  EXPECT_EQ(back.target, entry.target);
  EXPECT_EQ(back.newsSize, 1234);
  EXPECT_EQ(back.header.title, entry.header.title);
  EXPECT_EQ(back.header.storeCounter, 7);
  EXPECT_EQ(back.day.day, 14);
  for (std::size_t cut = 0; cut < record.size(); ++cut)
    EXPECT_FALSE(StoreJournal::Decode(record.substr(0, cut), back)) << cut;
  std::string damaged = record;
  damaged[10] ^= 0x20;
  EXPECT_FALSE(StoreJournal::Decode(damaged, back));
}

}  // namespace
}  // namespace qw
