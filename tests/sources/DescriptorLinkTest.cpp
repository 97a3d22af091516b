// The descriptor link under the KISS TCP link and the serial line, through a Syscalls
// that cuts writes short or fails a call: what a peer receives and the reason a failure
// gives.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "sources/KissTcpLink.h"
#include "testsupport/KissTestSupport.h"

namespace qw::test {
namespace {

// Sends at most one byte a call; a read, a send or a connect may be made to fail.
class FaultyLinkCalls : public Syscalls {
 public:
  int readError = 0, sendError = 0, connectError = 0;
  int sends = 0;

  ssize_t Read(int fd, void* buffer, std::size_t count) override {
    return readError != 0 ? -readError : Syscalls::Read(fd, buffer, count);
  }
  ssize_t Send(int fd, const void* data, std::size_t count, int flags) override {
    ++sends;
    if (sendError != 0) return -sendError;
    return Syscalls::Send(fd, data, count < 1 ? count : 1, flags);
  }
  int ConnectTo(int fd, const sockaddr* address, socklen_t length) override {
    return connectError != 0 ? -connectError : Syscalls::ConnectTo(fd, address, length);
  }
};

struct Connected {
  KissTestServer tnc;
  FaultyLinkCalls calls;
  KissWakeup wakeup;
  std::unique_ptr<KissTcpLink> link;

  Connected() {
    KissTcpAddress address;
    std::string error;
    EXPECT_TRUE(ParseKissTcpAddress(tnc.Address(), address, error)) << error;
    link = std::make_unique<KissTcpLink>(address, calls);
    EXPECT_TRUE(link->Open(wakeup, error)) << error;
    EXPECT_TRUE(tnc.Accept());
  }
};

TEST(DescriptorLink, WritesWhatTheKernelTakesInPiecesWholeAndReadsWhatArrived) {
  Connected c;
  const Bytes sent = {0xC0, 0x00, 0x41, 0x42, 0xC0};
  std::string error;
  ASSERT_TRUE(c.link->Write(sent, c.wakeup, error)) << error;
  EXPECT_EQ(c.calls.sends, 5);
  Bytes received;
  ASSERT_TRUE(c.tnc.Receive(sent.size(), received));
  EXPECT_EQ(received, sent);

  ASSERT_TRUE(c.tnc.Send({0xC0, 0x00, 0x55}));
  std::uint8_t buffer[16];
  std::size_t got = 0;
  ASSERT_EQ(c.link->Read(buffer, c.wakeup, got, error), KissLink::ReadResult::Bytes) << error;
  EXPECT_EQ(Bytes(buffer, buffer + got), (Bytes{0xC0, 0x00, 0x55}));

  c.tnc.DropClient();
  EXPECT_EQ(c.link->Read(buffer, c.wakeup, got, error), KissLink::ReadResult::Lost);
  EXPECT_EQ(error, "closed by the TNC");
}

TEST(DescriptorLink, AFailedCallIsLostWithItsReason) {
  Connected c;
  std::string error;
  c.calls.sendError = EPIPE;
  EXPECT_FALSE(c.link->Write(Bytes{0xC0}, c.wakeup, error));
  EXPECT_EQ(error, KissErrnoText(EPIPE));

  ASSERT_TRUE(c.tnc.Send({0xC0}));
  c.calls.readError = EIO;
  std::uint8_t buffer[16];
  std::size_t got = 0;
  EXPECT_EQ(c.link->Read(buffer, c.wakeup, got, error), KissLink::ReadResult::Lost);
  EXPECT_EQ(error, KissErrnoText(EIO));
  EXPECT_EQ(got, 0u);

  c.link->Close();
  EXPECT_EQ(c.link->Read(buffer, c.wakeup, got, error), KissLink::ReadResult::Lost);
  EXPECT_EQ(error, "not connected");
  EXPECT_FALSE(c.link->Write(Bytes{0xC0}, c.wakeup, error));
  EXPECT_EQ(error, "not connected");

  c.calls.connectError = ECONNREFUSED;
  EXPECT_FALSE(c.link->Open(c.wakeup, error));
  EXPECT_EQ(error, KissErrnoText(ECONNREFUSED));
}

}  // namespace
}  // namespace qw::test
