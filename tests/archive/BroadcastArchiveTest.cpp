// The broadcast reception filing through the real message store.

#include <gtest/gtest.h>

#include <string>

#include "archive/BroadcastRig.h"
#include "archive/ArchiveRig.h"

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

}  // namespace
}  // namespace qw
