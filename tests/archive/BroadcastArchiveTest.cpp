// The broadcast reception filing through the real message store.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "archive/ArchiveRig.h"
#include "archive/BroadcastRig.h"

namespace qw {
namespace {

class BroadcastArchiveTest : public ArchiveRig {
 protected:
  void Receive(BroadcastReception& reception, const Bytes& frame) {
    reception.ReceiveBroadcastFrame(sender, ByteView(frame.data(), frame.size()));
  }
  FrameRecord sender;
  FixedRandom random;
};

TEST_F(BroadcastArchiveTest, CompletedFileBecomesAMessageInItsBoardWithTheSenderInThePath) {
  sender.fromCall = "DB0QWK";
  BroadcastReception reception{settings, store, status, dir.Path()};
  const Bytes file = PacsatFile(0xABCD, 300);
  Receive(reception, BroadcastFrame(0xABCD, 100, Piece(file, 100, 299), true));
  Receive(reception, BroadcastFrame(0xABCD, 0, Piece(file, 0, 99)));
  EXPECT_EQ(reception.BcFilesStored(), 1);

  const std::vector<std::string> stored = List("BBS/ALL");
  std::string message;
  for (const std::string& name : stored)
    if (name.ends_with(".Txt")) message = Read("BBS/ALL/" + name);
  ASSERT_FALSE(message.empty()) << "no message file in BBS/ALL";
  EXPECT_NE(message.find("Subject: Bahndaten \r\n"), std::string::npos);
  EXPECT_NE(message.find("Distribution: WW\r\n"), std::string::npos);
  EXPECT_NE(message.find("X-BBS-BID: 42DB0QWK\r\n"), std::string::npos);
  EXPECT_NE(message.find("X-Length: 300 Bytes"), std::string::npos);
  // The body follows the header lines: the file from its body offset (item 0x0B) on.
  const std::string body(file.begin() + (file[19] | file[20] << 8), file.end());
  EXPECT_TRUE(message.ends_with(body)) << message;
  EXPECT_FALSE(Exists("BBS/0000ABCD.$DT"));
  EXPECT_FALSE(Exists("BBS/0000ABCD.$WR"));

  // The same file broadcast again is a known bulletin: not stored twice.
  Receive(reception, BroadcastFrame(0xABCD, 0, file, true));
  EXPECT_EQ(reception.BcFilesStored(), 1);
  EXPECT_FALSE(Exists("BBS/0000ABCD.$DT"));
}

// The downlink's common case: a file already stored comes again and again. Once this
// run has stored it, it costs no file system call; in the next run the first time it
// comes it is still given to the store, which deletes a state file left without its data
// file, as it always did.
TEST_F(BroadcastArchiveTest, KnownBulletinBroadcastAgainMakesNoFileSystemCall) {
  DataFileCalls calls;
  BidStore countedBids{console.Out(), dir.Path(), calls};
  MessageStore counted{settings, status, identity, countedBids, dir.Path(), calls, FixedDay};
  MessageStoreFiling filing{counted};
  BroadcastReception reception{settings, filing, status, random, dir.Path(), calls};
  const Bytes file = PacsatFile(0xABCD, 300);
  auto sendAll = [&](BroadcastReception& to) {
    for (std::size_t first = 0; first < 300; first += 100)
      Receive(to,
              BroadcastFrame(0xABCD, static_cast<std::uint32_t>(first), Piece(file, first, first + 99), first == 200));
  };
  sendAll(reception);
  ASSERT_EQ(reception.BcFilesStored(), 1);

  const int before = calls.calls;
  for (int pass = 0; pass < 3; ++pass) sendAll(reception);
  EXPECT_EQ(calls.calls, before);
  EXPECT_EQ(reception.BcFilesStored(), 1);
  EXPECT_FALSE(Exists("BBS/0000ABCD.$DT"));
  countedBids.CloseBidStore();

  std::ofstream(dir / "BBS/0000ABCD.$WR", std::ios::binary) << std::string(BcSlot::kRecordSize, '\0');
  BidStore nextBids{console.Out(), dir.Path()};
  MessageStore nextStore{settings, status, identity, nextBids, dir.Path(), SystemCalls(), FixedDay};
  BroadcastReception next{settings, nextStore, status, dir.Path()};
  next.ClearBcSlots();
  sendAll(next);
  EXPECT_EQ(next.BcFilesStored(), 0);
  EXPECT_FALSE(Exists("BBS/0000ABCD.$WR"));
  EXPECT_FALSE(Exists("BBS/0000ABCD.$DT"));
}

}  // namespace
}  // namespace qw
