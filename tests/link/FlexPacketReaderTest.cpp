#include "link/FlexPacketReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScratchWorkDir.h"
#include "link/FramePipeline.h"
#include "link/PipeError.h"
#include "platform/Cp850.h"
#include "platform/PipeServer.h"
#include "testsupport/CountingCalls.h"
#include "testsupport/Eventually.h"
#include "testsupport/LinkReaderRig.h"
#include "testsupport/RecordingSink.h"

namespace qw {
namespace {

// The CP850 bytes of a _cp literal as a std::string (clang 14 cannot build a string
// straight from the literal).
std::string Cp(std::string_view bytes) { return std::string(bytes); }

std::string HeaderRecord(std::uint8_t type, const std::string& text) {
  return std::string(1, static_cast<char>(type)) + static_cast<char>(text.size()) + text;
}
std::string DataRecord(const std::string& info) {
  return std::string(1, '\x06') + static_cast<char>(info.size() == 256 ? 0 : info.size()) + info;
}

class ReaderTest : public ::testing::Test, protected LinkReaderRig {
 protected:
  explicit ReaderTest(bool interactive = false)
      : LinkReaderRig(interactive), reader(client, sink, screen, linkClosed, exit) {}

  // Serves the pipe, attaches the client and accepts it.
  void Attach(PipeMode mode = PipeMode::Byte) {
    ASSERT_EQ(server.Create(kFlexPacketPipeName, mode, pipeDir()), 0);
    ASSERT_TRUE(OpenFlexPacketPipe(client, console.Out(), pipeDir()));
    ASSERT_EQ(server.Accept(10000), 0);
  }
  // Serves `bytes` (as one write), ends the connection and runs the reader to its end.
  void ServeAndRun(const std::string& bytes) {
    Attach();
    ASSERT_EQ(server.Write(bytes), 0);
    ASSERT_EQ(server.Disconnect(), 0);
    reader.Run();
  }
  std::string pipeDir() const { return dir.Path().string(); }

  ScratchWorkDir dir;
  RecordingSink sink;
  CountingCalls calls;
  PipeServer server;
  PipeClient client{calls};
  FlexPacketReader reader;
};

constexpr std::string_view kDisconnectedText =
    "Fehler: Pipe wurde vom Server (GP/2 bzw. FlexPacket/2) abgehängt (233)"_cp;
const std::string kDisconnected(kDisconnectedText);

TEST_F(ReaderTest, HeaderAndDataRecordMakeOneFrame) {
  ServeAndRun(
      std::string("\x05\x03"
                  "abc\x06\x02"
                  "AB",
                  9));
  EXPECT_EQ(sink.frames, (std::vector<RecordingSink::Frame>{{"abc", "AB"}}));
  EXPECT_EQ(reader.FramesHandedOn(), 1u);
}

TEST_F(ReaderTest, OpeningWritesTheLineAndEndingTheLinkShowsThePipeError) {
  ServeAndRun(HeaderRecord(1, "fm A to B ctl UI pid F0") + DataRecord("x"));
  EXPECT_EQ(console.MonitorLines(), (std::vector<std::string>{" An FlexPacket/2-Pipe angeschlossen", kDisconnected}));
  EXPECT_TRUE(linkClosed.load());
  EXPECT_TRUE(reader.Failed());
  EXPECT_FALSE(client.IsOpen());
}

TEST_F(ReaderTest, NoPipeNoMessage) {
  EXPECT_FALSE(OpenFlexPacketPipe(client, console.Out(), pipeDir()));
  EXPECT_EQ(console.MonitorText(), "");
}

struct StreamCase {
  const char* name;
  std::string stream;
  std::vector<RecordingSink::Frame> frames;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

const std::string kH1 = "fm A to B ctl UI pid F0";
const std::string kH2 = "fm C to D ctl I21^ pid CF";

const StreamCase kStreamCases[] = {
    {"TheLaterOfTwoHeadersWins", HeaderRecord(1, kH1) + HeaderRecord(1, kH2) + DataRecord("xy"), {{kH2, "xy"}}},
    {"BothHeaderTypes",
     HeaderRecord(5, kH1) + DataRecord("a") + HeaderRecord(1, kH2) + DataRecord("b"),
     {{kH1, "a"}, {kH2, "b"}}},
    {"DataWithoutHeaderIsDropped", DataRecord("A") + HeaderRecord(5, kH1) + DataRecord("B"), {{kH1, "B"}}},
    {"AHeaderServesOneDataRecordOnly", HeaderRecord(5, kH1) + DataRecord("one") + DataRecord("two"), {{kH1, "one"}}},
    {"AnEmptyHeaderLeavesNoHeader", HeaderRecord(5, kH1) + HeaderRecord(5, "") + DataRecord("A"), {}},
    {"LengthZeroIs256Bytes",
     HeaderRecord(5, kH1) + DataRecord(std::string(256, 'z')) + HeaderRecord(5, kH2) + DataRecord("after"),
     {{kH1, std::string(256, 'z')}, {kH2, "after"}}},
    {"UnknownTypeBytesAreSkippedOneByOne",
     std::string("\x00\x02\x03\x04\x07\xFF", 6) + HeaderRecord(5, kH1) + std::string("\x09\x00", 2) + DataRecord("A"),
     {{kH1, "A"}}},
    {"Cp850HeaderBytesStayBytes",
     HeaderRecord(1, Cp("fm Ä to B ctl UI pid F0"_cp)) + DataRecord("\x84"),
     {{Cp("fm Ä to B ctl UI pid F0"_cp), "\x84"}}},
};

class ReaderStreamTest : public ReaderTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(ReaderStreamTest, FramesAsTheRecordsSay) {
  ServeAndRun(GetParam().stream);
  EXPECT_EQ(sink.frames, GetParam().frames);
  EXPECT_TRUE(linkClosed.load());
}

INSTANTIATE_TEST_SUITE_P(Streams, ReaderStreamTest, ::testing::ValuesIn(kStreamCases),
                         [](const auto& param) { return std::string(param.param.name); });

// In message mode the records may be cut into messages anywhere (code 234 while a
// message has bytes left); the stream reads the same.
TEST_F(ReaderTest, MessageModeReadsTheSameWhereverTheMessagesEnd) {
  const std::string stream =
      HeaderRecord(5, kH1) + DataRecord("hello") + HeaderRecord(1, kH2) + DataRecord(std::string(256, 'q'));
  const std::vector<RecordingSink::Frame> expected = {{kH1, "hello"}, {kH2, std::string(256, 'q')}};
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, stream.size()}) {
    RecordingSink local;
    LinkClosedFlag closed;
    PipeServer messages;
    PipeClient messageClient;
    FlexPacketReader messageReader(messageClient, local, screen, closed, exit);
    ASSERT_EQ(messages.Create(kFlexPacketPipeName, PipeMode::Message, pipeDir()), 0);
    ASSERT_TRUE(OpenFlexPacketPipe(messageClient, console.Out(), pipeDir()));
    ASSERT_EQ(messages.Accept(10000), 0);
    ASSERT_TRUE(messageReader.Start());  // many small messages fill the socket: read meanwhile
    for (std::size_t at = 0; at < stream.size(); at += piece) ASSERT_EQ(messages.Write(stream.substr(at, piece)), 0);
    ASSERT_EQ(messages.Disconnect(), 0);
    messageReader.Join();
    EXPECT_EQ(local.frames, expected) << "pieces of " << piece;
    EXPECT_TRUE(closed.load());
    messages.Close();
  }
}

TEST_F(ReaderTest, ADataRecordCutShortByTheServerIsNotHandedOn) {
  ServeAndRun(HeaderRecord(5, kH1) + DataRecord("complete") + HeaderRecord(5, kH2) + "\x06\x0A" + "ABC");
  EXPECT_EQ(sink.frames, (std::vector<RecordingSink::Frame>{{kH1, "complete"}}));
  EXPECT_EQ(console.MonitorLines().back(), kDisconnected);
  EXPECT_TRUE(linkClosed.load());
}

TEST_F(ReaderTest, ReaderHoldsFramesBackWhilePaused) {
  screen.PauseOn();
  Attach();
  ASSERT_EQ(server.Write(HeaderRecord(5, kH1) + DataRecord("held")), 0);
  ASSERT_TRUE(reader.Start());
  // Once the client has taken the bytes in, the frame waits for the end of the pause.
  ASSERT_TRUE(Eventually([&] { return calls.receives.load() >= 1; }));
  EXPECT_TRUE(sink.frames.empty());
  screen.PauseOff();
  ASSERT_TRUE(Eventually([&] { return reader.FramesHandedOn() == 1; }));
  reader.Stop();
  reader.Join();
  EXPECT_EQ(sink.frames, (std::vector<RecordingSink::Frame>{{kH1, "held"}}));
}

TEST_F(ReaderTest, AClosedLinkEndsTheReaderWithoutReading) {
  Attach();
  ASSERT_EQ(server.Write(HeaderRecord(5, kH1) + DataRecord("x")), 0);
  linkClosed = true;
  reader.Run();
  EXPECT_TRUE(sink.frames.empty());
  EXPECT_FALSE(client.IsOpen());
  EXPECT_FALSE(reader.Failed());
}

TEST_F(ReaderTest, AnExitRequestEndsTheReader) {
  Attach();
  ASSERT_EQ(server.Write(HeaderRecord(5, kH1) + DataRecord("x")), 0);
  exit.Request(4);
  reader.Run();
  EXPECT_TRUE(sink.frames.empty());
  EXPECT_TRUE(linkClosed.load());
}

TEST_F(ReaderTest, StopUnblocksAWaitingReadWithoutAPipeError) {
  Attach();
  ASSERT_EQ(server.Write(HeaderRecord(5, kH1) + DataRecord("first")), 0);
  ASSERT_TRUE(reader.Start());
  ASSERT_TRUE(Eventually([&] { return reader.FramesHandedOn() == 1; }));
  reader.Stop();  // the reader waits in a read: the server stays connected
  reader.Join();
  EXPECT_TRUE(linkClosed.load());
  EXPECT_EQ(console.MonitorLines(), (std::vector<std::string>{" An FlexPacket/2-Pipe angeschlossen"}));
  EXPECT_EQ(sink.frames.size(), 1u);
}

TEST_F(ReaderTest, StopEndsThePauseWait) {
  Attach();
  screen.PauseOn();
  ASSERT_EQ(server.Write(HeaderRecord(5, kH1) + DataRecord("held")), 0);
  ASSERT_TRUE(reader.Start());
  reader.Stop();
  reader.Join();
  EXPECT_TRUE(sink.frames.empty());
  EXPECT_TRUE(linkClosed.load());
  EXPECT_EQ(console.MonitorLines().size(), 1u);  // no pipe error
}

TEST(PipeErrorTest, MessagesByCode) {
  EXPECT_EQ(PipeErrorMessage(231), ShortText(Cp("Fehler: Pipe ist andersweitig beschäftigt (231)"_cp)));
  EXPECT_EQ(PipeErrorMessage(233), ShortText(kDisconnected));
  EXPECT_EQ(PipeErrorMessage(109), ShortText("Fehler:  (109)"));
}

// The reader's pipe error waits for the space bar, which reaches it through the main
// thread's key loop.
class InteractiveReaderTest : public ReaderTest {
 protected:
  InteractiveReaderTest() : ReaderTest(true) {}
};

TEST_F(InteractiveReaderTest, ThePipeErrorWaitsForTheSpaceBarThenTheLinkIsClosed) {
  Attach();
  ASSERT_EQ(server.Disconnect(), 0);
  // As the monitor does before it starts the reader: this thread is the key thread, so
  // the message waits for the keys the loop below hands it instead of reading the
  // keyboard beside it (where the loop could take the space bar first).
  router.ClaimKeyThread();
  ASSERT_TRUE(reader.Start());
  ASSERT_TRUE(Eventually([&] { return screen.Paused(); }));
  {
    MonitorLock::Guard hold(lock);  // the message is written once the reader waits
    const int rows = console.Grid().Rows();
    EXPECT_EQ(console.RowText(rows - 3), kDisconnected);
  }
  EXPECT_FALSE(linkClosed.load());
  keys.Push("a ");  // a key the message throws away, then the space bar
  ASSERT_TRUE(Eventually([&] {
    router.NextKey(50);  // the key loop hands the keys to the waiting message
    return linkClosed.load();
  }));
  reader.Join();
  EXPECT_EQ(keys.Consumed(), 2);
  EXPECT_FALSE(screen.Paused());
}

// The whole road: pipe, reader, pipeline, console.
TEST_F(ReaderTest, FramesFromThePipeReachTheScreenThroughThePipeline) {
  DecodeContext ctx{console.Out(), settings};
  ReplayRecorder replay(console.Out(), exit);
  PidCounters counters;
  FramePipeline pipeline(ctx, speaker, replay, counters, lock, exit);
  LinkClosedFlag closed;
  FlexPacketReader piped(client, pipeline, screen, closed, exit);
  Attach();
  ASSERT_EQ(server.Write(HeaderRecord(5, "fm DB0AA to CQ ctl UI pid F0") + DataRecord("hello world")), 0);
  ASSERT_EQ(server.Disconnect(), 0);
  piped.Run();
  EXPECT_EQ(counters[0xF0], 1u);
  const auto lines = console.MonitorLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], Cp("░░AX25░DB0AA»CQ UI Text   Len:11"_cp));
  EXPECT_EQ(lines[2], "hello world");
  EXPECT_EQ(lines[3], kDisconnected);
}

}  // namespace
}  // namespace qw
