#include "link/Gp2Reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gp2TestPipes.h"
#include "link/FramePipeline.h"
#include "platform/Cp850.h"
#include "testsupport/Eventually.h"
#include "testsupport/LinkReaderRig.h"
#include "testsupport/RecordingSink.h"

namespace qw {
namespace {

using Frames = std::vector<RecordingSink::Frame>;

// Variant 1 records.
std::string Header1(const std::string& text) { return "\x01" + text + std::string(1, '\0'); }
std::string Data1(const std::string& info) {
  return std::string(1, '\x02') + static_cast<char>(info.size() & 0xFF) + static_cast<char>(info.size() >> 8) + info;
}
// Variant 2 messages.
std::string Header2(const std::string& text) { return "\x01" + text; }
std::string Data2(const std::string& info) { return "\x02" + info; }

constexpr std::string_view kDisconnectedText =
    "Fehler: Pipe wurde vom Server (GP/2 bzw. FlexPacket/2) abgehängt (233)"_cp;
const std::string kDisconnected(kDisconnectedText);
constexpr std::string_view kUmlautText = "fm Ä to B"_cp;
const std::string kUmlaut(kUmlautText);
const std::string kH1 = "fm DB0AA to CQ ctl UI^ pid F0";
const std::string kH2 = "fm DK5ZB to DB0QWK ctl I21^ pid F0";

class Gp2ReaderTest : public Gp2TestPipes, protected LinkReaderRig {
 protected:
  // Serves the records (each one message in variant 2), hangs up, and runs a reader of
  // the variant to its end.
  void ServeAndRun(Gp2Variant variant, const std::vector<std::string>& records, FrameSink* to = nullptr) {
    Attach(variant == Gp2Variant::Messages ? PipeMode::Message : PipeMode::Byte);
    for (const std::string& record : records) ASSERT_EQ(data.Write(record), kNoError);
    data.Close();
    Gp2Reader reader(pipes, variant, Context(to ? *to : sink));
    reader.Run();
    failed = reader.Failed();
  }

  RecordingSink sink;
  bool failed = false;
};

struct RecordsCase {
  const char* name;
  std::vector<std::string> records;
  Frames frames;
};

void PrintTo(const RecordsCase& c, std::ostream* os) { *os << c.name; }

const std::string k600 = std::string(500, 'a') + std::string(100, 'b');

const RecordsCase kByteStreamCases[] = {
    {"HeaderWithCarriageReturn",
     {std::string("\x01"
                  "fm\x0D\x00\x02\x03\x00"
                  "ABC",
                  11)},
     {{"fm\n\r", "ABC"}}},
    {"TheLaterOfTwoHeadersWins", {Header1(kH1), Header1(kH2), Data1("xy")}, {{kH2, "xy"}}},
    {"DataWithoutHeaderIsDropped", {Data1("A"), Header1(kH1), Data1("B"), Data1("C")}, {{kH1, "B"}}},
    {"AnEmptyHeaderLeavesNoHeader", {Header1(kH1), Header1(""), Data1("A")}, {}},
    {"UnknownTypeBytesAreSkipped",
     {std::string("\x00\x05\x06\xFF", 4), Header1(kH1), "\x07", Data1("A")},
     {{kH1, "A"}}},
    {"A300ByteHeaderKeeps255AndReadsOnToItsEnd",
     {Header1(std::string(300, 'h')), Data1("A")},
     {{std::string(255, 'h'), "A"}}},
    {"Lengths256AndUpUseTheHighByte", {Header1(kH1), Data1(std::string(300, 'z'))}, {{kH1, std::string(300, 'z')}}},
    {"ARecordOver500BytesIsCutAndTheStreamKeepsItsPlace",
     {Header1(kH1), Data1(k600), Header1(kH2), Data1("next")},
     {{kH1, std::string(500, 'a')}, {kH2, "next"}}},
    {"LengthZeroIsAFrameWithoutInformationBytes",
     {Header1(kH1), Data1(""), Header1(kH2), Data1("B")},
     {{kH1, ""}, {kH2, "B"}}},
    {"Cp850BytesStayBytes", {Header1(kUmlaut), Data1("\x84")}, {{kUmlaut, "\x84"}}},
};

const RecordsCase kMessageCases[] = {
    {"HeaderControlCharactersAreDropped",
     {"\x01"
      "f\x0D"
      "m",
      Data2("A")},
     {{"fm", "A"}}},
    {"TypeByteAloneIsAFrameWithoutInformationBytes", {Header2(kH1), "\x02"}, {{kH1, ""}}},
    {"TheLaterOfTwoHeadersWins", {Header2(kH1), Header2(kH2), Data2("xy")}, {{kH2, "xy"}}},
    {"DataWithoutHeaderIsDropped", {Data2("A"), Header2(kH1), Data2("B"), Data2("C")}, {{kH1, "B"}}},
    {"OtherTypesAreIgnored", {Header2(kH1), "\x05zz", std::string(1, '\0'), Data2("A")}, {{kH1, "A"}}},
    {"AMessageOver501BytesIsCut",
     {Header2(kH1), Data2(k600), Header2(kH2), Data2("next")},
     {{kH1, std::string(500, 'a')}, {kH2, "next"}}},
    {"AHeaderKeeps255Bytes", {Header2(std::string(300, 'h')), Data2("A")}, {{std::string(255, 'h'), "A"}}},
    {"BytesFrom0x20UpStay", {Header2(kUmlaut + " \x7F\xFF"), Data2("\x01\x0D")}, {{kUmlaut + " \x7F\xFF", "\x01\x0D"}}},
};

class ByteStreamTest : public Gp2ReaderTest, public ::testing::WithParamInterface<RecordsCase> {};
class MessagesTest : public Gp2ReaderTest, public ::testing::WithParamInterface<RecordsCase> {};

TEST_P(ByteStreamTest, FramesAsTheRecordsSay) {
  ServeAndRun(Gp2Variant::ByteStream, GetParam().records);
  EXPECT_EQ(sink.frames, GetParam().frames);
}

TEST_P(MessagesTest, FramesAsTheMessagesSay) {
  ServeAndRun(Gp2Variant::Messages, GetParam().records);
  EXPECT_EQ(sink.frames, GetParam().frames);
}

auto CaseName = [](const auto& param) { return std::string(param.param.name); };
INSTANTIATE_TEST_SUITE_P(Variant1, ByteStreamTest, ::testing::ValuesIn(kByteStreamCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Variant2, MessagesTest, ::testing::ValuesIn(kMessageCases), CaseName);

// In the byte stream the records may arrive cut anywhere.
TEST_F(Gp2ReaderTest, TheByteStreamReadsTheSameWhereverTheWritesEnd) {
  const std::string stream = Header1(kH1) + Data1("hello") + Header1(kH2) + Data1(std::string(300, 'q'));
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < stream.size(); at += 3) pieces.push_back(stream.substr(at, 3));
  ServeAndRun(Gp2Variant::ByteStream, pieces);
  EXPECT_EQ(sink.frames, (Frames{{kH1, "hello"}, {kH2, std::string(300, 'q')}}));
}

// A pipe that has ended stays ended: in either variant the reader says so once and ends
// the link instead of calling the dead pipe again and again.
class DeadPipeTest : public Gp2ReaderTest, public ::testing::WithParamInterface<Gp2Variant> {};

TEST_P(DeadPipeTest, TheEndOfThePipeIsShownOnceAndEndsTheLink) {
  const bool messages = GetParam() == Gp2Variant::Messages;
  ServeAndRun(GetParam(), {messages ? Header2(kH1) : Header1(kH1), messages ? Data2("A") : Data1("A")});
  EXPECT_EQ(sink.frames, (Frames{{kH1, "A"}}));
  EXPECT_EQ(console.MonitorLines(), (std::vector<std::string>{kDisconnected}));
  EXPECT_TRUE(failed);
  EXPECT_TRUE(linkClosed.load());
  EXPECT_FALSE(pipes.data.IsOpen());
  EXPECT_FALSE(pipes.command.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(BothVariants, DeadPipeTest, ::testing::Values(Gp2Variant::ByteStream, Gp2Variant::Messages));

TEST_F(Gp2ReaderTest, AByteStreamRecordCutShortIsNotHandedOn) {
  ServeAndRun(Gp2Variant::ByteStream, {Header1(kH1), Data1("complete"), Header1(kH2),
                                       "\x02\x0A\x00"
                                       "ABC"});
  EXPECT_EQ(sink.frames, (Frames{{kH1, "complete"}}));
  EXPECT_EQ(console.MonitorLines(), (std::vector<std::string>{kDisconnected}));
}

TEST_F(Gp2ReaderTest, AHeaderCutShortEndsTheLinkWithTheMessage) {
  ServeAndRun(Gp2Variant::ByteStream, {"\x01"
                                       "fm DB0"});
  EXPECT_TRUE(sink.frames.empty());
  EXPECT_EQ(console.MonitorLines(), (std::vector<std::string>{kDisconnected}));
  EXPECT_TRUE(linkClosed.load());
}

// The type byte alone goes to the pipeline with no information bytes, which shows it
// only while OnlyDataFrames is off.
class OnlyDataFramesTest : public Gp2ReaderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OnlyDataFramesTest, ADataMessageOfTheTypeByteAlone) {
  settings.OnlyDataFrames = GetParam();
  DecodeContext ctx{console.Out(), settings};
  ReplayRecorder replay(console.Out(), exit);
  PidCounters counters;
  FramePipeline pipeline(ctx, speaker, replay, counters, lock, exit);
  ServeAndRun(Gp2Variant::Messages, {Header2("fm DK5ZB to DB0QWK ctl RR2v"), "\x02"}, &pipeline);
  const std::vector<std::string> lines = console.MonitorLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), kDisconnected);
  if (GetParam()) {
    EXPECT_EQ(lines.size(), 1u) << "dropped";
  } else {
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("DK5ZB"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Len:0"), std::string::npos) << lines[0];
  }
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, OnlyDataFramesTest, ::testing::Bool());

TEST_F(Gp2ReaderTest, StopUnblocksAWaitingReadWithoutAPipeError) {
  Attach(PipeMode::Byte);
  ASSERT_EQ(data.Write(Header1(kH1) + Data1("first")), kNoError);
  Gp2Reader reader(pipes, Gp2Variant::ByteStream, Context(sink));
  ASSERT_TRUE(reader.Start());
  ASSERT_TRUE(Eventually([&] { return reader.FramesHandedOn() == 1; }));
  reader.Stop();  // the reader waits in a read: the server stays connected
  reader.Join();
  EXPECT_TRUE(linkClosed.load());
  EXPECT_TRUE(console.MonitorLines().empty()) << "no pipe error";
  EXPECT_FALSE(pipes.data.IsOpen());
  EXPECT_FALSE(pipes.command.IsOpen());
}

TEST_F(Gp2ReaderTest, StopEndsAMessageReaderToo) {
  Attach(PipeMode::Message);
  Gp2Reader reader(pipes, Gp2Variant::Messages, Context(sink));
  ASSERT_TRUE(reader.Start());
  reader.Stop();
  reader.Join();
  EXPECT_TRUE(linkClosed.load());
  EXPECT_TRUE(console.MonitorLines().empty());
}

TEST_F(Gp2ReaderTest, FramesWaitWhilePaused) {
  screen.PauseOn();
  Attach(PipeMode::Message);
  ASSERT_EQ(data.Write(Header2(kH1)), kNoError);
  ASSERT_EQ(data.Write(Data2("held")), kNoError);
  Gp2Reader reader(pipes, Gp2Variant::Messages, Context(sink));
  ASSERT_TRUE(reader.Start());
  // Once both messages have been taken in, the frame waits for the end of the pause.
  ASSERT_TRUE(Eventually([&] { return calls.receives.load() >= 2; }));
  EXPECT_TRUE(sink.frames.empty());
  screen.PauseOff();
  ASSERT_TRUE(Eventually([&] { return reader.FramesHandedOn() == 1; }));
  reader.Stop();
  reader.Join();
  EXPECT_EQ(sink.frames, (Frames{{kH1, "held"}}));
}

TEST_F(Gp2ReaderTest, AClosedLinkEndsTheReaderWithoutReading) {
  Attach(PipeMode::Byte);
  ASSERT_EQ(data.Write(Header1(kH1) + Data1("x")), kNoError);
  linkClosed = true;
  Gp2Reader reader(pipes, Gp2Variant::ByteStream, Context(sink));
  reader.Run();
  EXPECT_TRUE(sink.frames.empty());
  EXPECT_FALSE(reader.Failed());
  EXPECT_FALSE(pipes.data.IsOpen());
}

}  // namespace
}  // namespace qw
