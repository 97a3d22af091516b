#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/PipeClient.h"
#include "platform/PipePath.h"
#include "platform/PipeServer.h"
#include "testsupport/PipeServerFixture.h"
#include "testsupport/ScriptedCalls.h"

namespace qw {
namespace {

constexpr const char* kMon = "\\PIPE\\MON";
constexpr const char* kGpData = "\\PIPE\\GP\\MONITOR\\DATA";

struct Delivery {
  std::string bytes;
  std::vector<OsCode> codes;
  OsCode end = kNoError;  // the code that stopped the reading
};

// Reads byte by byte until a code other than 0 or 234.
Delivery ReadBytesToTheEnd(PipeClient& client) {
  Delivery out;
  for (;;) {
    std::uint8_t byte = 0;
    OsCode code = client.ReadByte(byte);
    if (code != kNoError && code != kErrorMoreData) {
      out.end = code;
      return out;
    }
    out.bytes += static_cast<char>(byte);
    out.codes.push_back(code);
  }
}

class PipeTest : public PipeServerFixture {
 protected:
  PipeClient client_;
};

TEST_F(PipeTest, ByteModeDeliversTheStreamThen233) {
  Serve(kMon, PipeMode::Byte,
        {std::string("\x05\x03"
                     "abc",
                     5),
         std::string("\x06\x02"
                     "AB",
                     4)});
  ASSERT_EQ(client_.Open(kMon, PipeDir()), kNoError);
  EXPECT_EQ(client_.Mode(), PipeMode::Byte);
  Delivery got = ReadBytesToTheEnd(client_);
  EXPECT_EQ(got.bytes, std::string("\x05\x03"
                                   "abc\x06\x02"
                                   "AB",
                                   9));
  EXPECT_EQ(got.codes, std::vector<OsCode>(9, kNoError));  // a byte stream has no 234
  EXPECT_EQ(got.end, kErrorPipeNotConnected);
  std::uint8_t byte = 0;
  EXPECT_EQ(client_.ReadByte(byte), kErrorPipeNotConnected);  // and stays so
}

TEST_F(PipeTest, MessageModeGives234InsideAMessageAndZeroWithItsLastByte) {
  Serve(kGpData, PipeMode::Message,
        {std::string("\x01"
                     "fm",
                     3),
         std::string("\x02"),
         std::string("\x02"
                     "ABC",
                     4)});
  ASSERT_EQ(client_.Open(kGpData, PipeDir()), kNoError);
  EXPECT_EQ(client_.Mode(), PipeMode::Message);
  Delivery got = ReadBytesToTheEnd(client_);
  EXPECT_EQ(got.bytes, std::string("\x01"
                                   "fm\x02\x02"
                                   "ABC",
                                   8));
  EXPECT_EQ(got.codes, (std::vector<OsCode>{kErrorMoreData, kErrorMoreData, kNoError,  // "\1fm"
                                            kNoError,                                  // "\2"
                                            kErrorMoreData, kErrorMoreData, kErrorMoreData, kNoError}));
  EXPECT_EQ(got.end, kErrorPipeNotConnected);
}

TEST_F(PipeTest, AMessageReadNeverRunsIntoTheNextMessage) {
  Serve(kGpData, PipeMode::Message, {"first", "second"});
  ASSERT_EQ(client_.Open(kGpData, PipeDir()), kNoError);
  char buffer[64];
  std::size_t got = 0;
  EXPECT_EQ(client_.Read(buffer, sizeof buffer, got), kNoError);
  EXPECT_EQ(std::string(buffer, got), "first");
  EXPECT_EQ(client_.Read(buffer, 3, got), kErrorMoreData);
  EXPECT_EQ(std::string(buffer, got), "sec");
  EXPECT_EQ(client_.Read(buffer, sizeof buffer, got), kNoError);
  EXPECT_EQ(std::string(buffer, got), "ond");
  EXPECT_EQ(client_.Read(buffer, sizeof buffer, got), kErrorPipeNotConnected);
  EXPECT_EQ(got, 0u);
}

TEST_F(PipeTest, TheLargestMessageArrivesWhole) {
  std::string big(kMaxPipeMessage, 'x');
  big.front() = '<';
  big.back() = '>';
  Serve(kGpData, PipeMode::Message, {big, "next"});
  ASSERT_EQ(client_.Open(kGpData, PipeDir()), kNoError);
  std::string buffer(kMaxPipeMessage + 10, '\0');
  std::size_t got = 0;
  EXPECT_EQ(client_.Read(buffer.data(), buffer.size(), got), kNoError);
  EXPECT_EQ(buffer.substr(0, got), big);
  EXPECT_EQ(client_.Read(buffer.data(), buffer.size(), got), kNoError);
  EXPECT_EQ(buffer.substr(0, got), "next");
}

TEST_F(PipeTest, MissingPipeOrFolderIsAnError) {
  EXPECT_EQ(client_.Open(kMon, PipeDir()), kErrorPathNotFound);  // no pipe dir yet
  Serve(kGpData, PipeMode::Byte, {});
  EXPECT_EQ(client_.Open(kMon, PipeDir()), kErrorFileNotFound);
  EXPECT_EQ(client_.Open("\\PIPE\\GP\\OTHER\\DATA", PipeDir()), kErrorPathNotFound);
  EXPECT_EQ(client_.Open("\\PIPE\\..\\MON", PipeDir()), kErrorInvalidName);
  EXPECT_FALSE(client_.IsOpen());
  ASSERT_EQ(client_.Open(kGpData, PipeDir()), kNoError);  // lets the serving thread end
}

TEST_F(PipeTest, ASocketLeftByAServerThatIsGoneIsNotFound) {
  ASSERT_EQ(::mkdir(PipeDir().c_str(), 0700), 0);
  const std::string path = PipeDir() + "/MON";
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);  // the file stays, nobody listens
  EXPECT_EQ(client_.Open(kMon, PipeDir()), kErrorFileNotFound);
  // A new server replaces it.
  Serve(kMon, PipeMode::Byte, {"x"});
  ASSERT_EQ(client_.Open(kMon, PipeDir()), kNoError);
  EXPECT_EQ(ReadBytesToTheEnd(client_).bytes, "x");
}

TEST_F(PipeTest, ASecondClientGets231) {
  Serve(kMon, PipeMode::Byte, {"hello"}, /*thenClose=*/false);
  ASSERT_EQ(client_.Open(kMon, PipeDir()), kNoError);
  std::uint8_t byte = 0;
  ASSERT_EQ(client_.ReadByte(byte), kNoError);  // the server has taken this client
  PipeClient second;
  EXPECT_EQ(second.Open(kMon, PipeDir()), kErrorPipeBusy);
  EXPECT_FALSE(second.IsOpen());
}

TEST_F(PipeTest, ARefusedFolderIsNotOpened) {
  Serve(kMon, PipeMode::Byte, {});
  ASSERT_EQ(::chmod(PipeDir().c_str(), 0770), 0);
  EXPECT_EQ(client_.Open(kMon, PipeDir()), kErrorAccessDenied);
  ASSERT_EQ(::chmod(PipeDir().c_str(), 0700), 0);
  ScriptedCalls strangers;
  const uid_t me = ::geteuid();
  strangers.userId = [me] { return me + 1; };
  PipeClient other(strangers);
  EXPECT_EQ(other.Open(kMon, PipeDir()), kErrorAccessDenied);
  ASSERT_EQ(client_.Open(kMon, PipeDir()), kNoError);
}

TEST_F(PipeTest, ShutdownUnblocksAWaitingReadWithItsOwnCode) {
  ScriptedCalls calls;
  PipeClient client(calls);
  Serve(kMon, PipeMode::Byte, {}, /*thenClose=*/false);
  ASSERT_EQ(client.Open(kMon, PipeDir()), kNoError);
  OsCode code = kNoError;
  std::thread reader([&] {
    std::uint8_t byte = 0;
    code = client.ReadByte(byte);
  });
  // Wait until the reader is (about to be) in its receive call; a generous deadline.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (calls.receiveCalls.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  client.Shutdown();
  reader.join();
  EXPECT_EQ(code, kPipeStopped);
  std::uint8_t byte = 0;
  EXPECT_EQ(client.ReadByte(byte), kPipeStopped);
}

TEST_F(PipeTest, ByteReadsCostOneReceivePerBufferNotPerByte) {
  ScriptedCalls calls;
  PipeClient client(calls);
  Serve(kMon, PipeMode::Byte, {std::string(1000, 'b')});
  ASSERT_EQ(client.Open(kMon, PipeDir()), kNoError);
  WaitServed();  // everything is waiting in the socket
  Delivery got = ReadBytesToTheEnd(client);
  EXPECT_EQ(got.bytes.size(), 1000u);
  EXPECT_EQ(got.end, kErrorPipeNotConnected);
  EXPECT_EQ(calls.receiveCalls.load(), 2);  // one fetch, one that meets the end
}

TEST_F(PipeTest, MessageReadsCostOneReceivePerMessage) {
  ScriptedCalls calls;
  PipeClient client(calls);
  Serve(kGpData, PipeMode::Message, std::vector<std::string>(50, "0123456789"));
  ASSERT_EQ(client.Open(kGpData, PipeDir()), kNoError);
  Delivery got = ReadBytesToTheEnd(client);
  EXPECT_EQ(got.bytes.size(), 500u);
  EXPECT_EQ(calls.receiveCalls.load(), 51);
}

struct ReceiveFault {
  ssize_t result;
  OsCode code;
};

class PipeReceiveFaultTest : public PipeServerFixture, public ::testing::WithParamInterface<ReceiveFault> {};

TEST_P(PipeReceiveFaultTest, AFailedReceiveMapsToItsCode) {
  ScriptedCalls calls;
  calls.receive = [](int, void*, std::size_t, int) { return GetParam().result; };
  PipeClient client(calls);
  Serve(kMon, PipeMode::Byte, {});
  ASSERT_EQ(client.Open(kMon, PipeDir()), kNoError);
  std::uint8_t byte = 0;
  EXPECT_EQ(client.ReadByte(byte), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Errors, PipeReceiveFaultTest,
                         ::testing::Values(ReceiveFault{0, kErrorPipeNotConnected},
                                           ReceiveFault{-ECONNRESET, kErrorPipeNotConnected},
                                           ReceiveFault{-EIO, kErrorGenFailure},
                                           ReceiveFault{-ENOMEM, kErrorNotEnoughMemory}));

// The serving side on its own, driven step by step.
class PipeServerTest : public PipeServerFixture {
 protected:
  PipeServer server_;
};

TEST_F(PipeServerTest, MakesItsFoldersAndAnOwnerOnlySocket) {
  ASSERT_EQ(server_.Create("\\PIPE\\GP\\MONITOR\\CMD", PipeMode::Byte, PipeDir()), kNoError);
  EXPECT_EQ(server_.SocketPath(), PipeDir() + "/GP/MONITOR/CMD");
  for (const std::string& folder : {PipeDir(), PipeDir() + "/GP", PipeDir() + "/GP/MONITOR"}) {
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
  const std::string socket = server_.SocketPath();
  struct stat info {};
  ASSERT_EQ(::lstat(socket.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  server_.Close();
  EXPECT_NE(::lstat(socket.c_str(), &info), 0);  // removed
}

TEST_F(PipeServerTest, TakesTheNextClientAfterDisconnect) {
  ASSERT_EQ(server_.Create(kMon, PipeMode::Byte, PipeDir()), kNoError);
  PipeClient first;
  ASSERT_EQ(first.Open(kMon, PipeDir()), kNoError);
  ASSERT_EQ(server_.Accept(20000), kNoError);
  EXPECT_TRUE(server_.HasClient());
  PipeClient second;
  EXPECT_EQ(second.Open(kMon, PipeDir()), kErrorPipeBusy);
  ASSERT_EQ(server_.Write("bye"), kNoError);
  ASSERT_EQ(server_.Disconnect(), kNoError);
  EXPECT_EQ(ReadBytesToTheEnd(first).bytes, "bye");
  ASSERT_EQ(second.Open(kMon, PipeDir()), kNoError);
  ASSERT_EQ(server_.Accept(20000), kNoError);
  ASSERT_EQ(server_.Write("hi"), kNoError);
  server_.Close();
  EXPECT_EQ(ReadBytesToTheEnd(second).bytes, "hi");
}

TEST_F(PipeServerTest, AcceptWithoutClientTimesOut) {
  ASSERT_EQ(server_.Create(kMon, PipeMode::Byte, PipeDir()), kNoError);
  EXPECT_EQ(server_.Accept(1), kErrorTimeout);
  EXPECT_FALSE(server_.HasClient());
}

TEST_F(PipeServerTest, WriteWithoutOrAfterTheClient) {
  ASSERT_EQ(server_.Create(kMon, PipeMode::Byte, PipeDir()), kNoError);
  EXPECT_EQ(server_.Write("x"), kErrorPipeNotConnected);
  {
    PipeClient client;
    ASSERT_EQ(client.Open(kMon, PipeDir()), kNoError);
    ASSERT_EQ(server_.Accept(20000), kNoError);
  }  // the client closes
  EXPECT_EQ(server_.Write("x"), kErrorBrokenPipe);
}

TEST_F(PipeServerTest, MessageSizesOutsideOneToTheMaximumAreRefused) {
  ASSERT_EQ(server_.Create(kGpData, PipeMode::Message, PipeDir()), kNoError);
  PipeClient client;
  ASSERT_EQ(client.Open(kGpData, PipeDir()), kNoError);
  ASSERT_EQ(server_.Accept(20000), kNoError);
  EXPECT_EQ(server_.Write(""), kErrorInvalidParameter);
  EXPECT_EQ(server_.Write(std::string(kMaxPipeMessage + 1, 'x')), kErrorBufferOverflow);
}

// A second server of a pipe that a running server serves is refused and touches
// nothing: the first stays reachable. Once the first has gone (its lock file may stay
// behind, as after a kill), the pipe can be served again.
TEST_F(PipeServerTest, ASecondServerOfALivePipeIsRefusedAndLeavesTheFirstAlone) {
  ASSERT_EQ(server_.Create(kMon, PipeMode::Byte, PipeDir()), kNoError);
  {
    PipeServer second;
    EXPECT_EQ(second.Create(kMon, PipeMode::Byte, PipeDir()), kErrorPipeBusy);
    EXPECT_EQ(second.SocketPath(), "");
  }
  PipeClient client;
  ASSERT_EQ(client.Open(kMon, PipeDir()), kNoError);
  ASSERT_EQ(server_.Accept(20000), kNoError);
  ASSERT_EQ(server_.Write("first"), kNoError);
  // Also while its client is attached (it listens no more then).
  EXPECT_EQ(PipeServer().Create(kMon, PipeMode::Byte, PipeDir()), kErrorPipeBusy);
  server_.Close();
  EXPECT_EQ(ReadBytesToTheEnd(client).bytes, "first");
  struct stat info {};
  EXPECT_NE(::lstat((PipeDir() + "/MON.lock").c_str(), &info), 0);

  ASSERT_EQ(::close(::creat((PipeDir() + "/MON.lock").c_str(), 0600)), 0);  // left, nobody holds it
  PipeServer next;
  EXPECT_EQ(next.Create(kMon, PipeMode::Byte, PipeDir()), kNoError);
}

TEST_F(PipeServerTest, NeverRemovesAFileThatIsNotASocket) {
  ASSERT_EQ(::mkdir(PipeDir().c_str(), 0700), 0);
  const std::string path = PipeDir() + "/MON";
  ASSERT_EQ(::close(::creat(path.c_str(), 0600)), 0);
  EXPECT_EQ(server_.Create(kMon, PipeMode::Byte, PipeDir()), kErrorAccessDenied);
  struct stat info {};
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST_F(PipeServerTest, RefusesAFolderOthersMayWrite) {
  ASSERT_EQ(::mkdir(PipeDir().c_str(), 0700), 0);
  ASSERT_EQ(::chmod(PipeDir().c_str(), 0777), 0);
  EXPECT_EQ(server_.Create(kMon, PipeMode::Byte, PipeDir()), kErrorAccessDenied);
}

}  // namespace
}  // namespace qw
