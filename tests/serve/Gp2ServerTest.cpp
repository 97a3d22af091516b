#include "serve/Gp2Server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/Gp2Pipes.h"
#include "link/Gp2Reader.h"
#include "testsupport/LinkReaderRig.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

namespace qw {
namespace {

FrameRecord Frame(const std::string& header, const std::string& info) {
  FrameRecord frame;
  frame.TakeHeaderText(ShortText(header), ByteView(info), ReceptionTime{});
  return frame;
}

std::string HeaderRecord(Gp2Variant variant, const std::string& header) {
  std::uint8_t out[Gp2Server::kMaxRecord];
  return std::string(reinterpret_cast<char*>(out), Gp2Server::EncodeHeaderRecord(variant, ShortText(header), out));
}

std::string DataRecord(Gp2Variant variant, const std::string& info) {
  std::uint8_t out[Gp2Server::kMaxRecord];
  return std::string(reinterpret_cast<char*>(out), Gp2Server::EncodeDataRecord(variant, ByteView(info), out));
}

constexpr Gp2Variant kV1 = Gp2Variant::ByteStream;
constexpr Gp2Variant kV2 = Gp2Variant::Messages;

TEST(Gp2ServerRecords, HeaderRecords) {
  EXPECT_EQ(HeaderRecord(kV1, "fm A to B"), std::string("\x01"
                                                        "fm A to B\x00",
                                                        11));
  EXPECT_EQ(HeaderRecord(kV1, std::string("a\x00"
                                          "b",
                                          3)),
            std::string("\x01"
                        "ab\x00",
                        4))
      << "a 0 would end it";
  EXPECT_EQ(HeaderRecord(kV2, "fm A to B"),
            "\x01"
            "fm A to B");
}

TEST(Gp2ServerRecords, DataRecords) {
  EXPECT_EQ(DataRecord(kV1, "AB"), std::string("\x02\x02\x00"
                                               "AB",
                                               5));
  const std::string big(300, 'x');
  EXPECT_EQ(DataRecord(kV1, big), std::string("\x02\x2C\x01", 3) + big) << "300 = 0x012C, low byte first";
  EXPECT_EQ(DataRecord(kV2, "AB"),
            "\x02"
            "AB");
  EXPECT_EQ(DataRecord(kV2, ""), "\x02") << "the type byte alone";
}

TEST(Gp2ServerRecords, FramesWithoutInformationBytesGoOnlyInTheMessageFormat) {
  const FrameRecord empty = Frame("fm A to B ctl RR1v", "");
  EXPECT_FALSE(Gp2Server::Carries(kV1, empty));
  EXPECT_TRUE(Gp2Server::Carries(kV2, empty));
  EXPECT_TRUE(Gp2Server::Carries(kV1, Frame("fm A to B ctl UI pid F0", "x")));
  EXPECT_EQ(Gp2Server::ModeOf(kV1), PipeMode::Byte);
  EXPECT_EQ(Gp2Server::ModeOf(kV2), PipeMode::Message);
}

// What the monitor's GP/2 reader makes of the server's pipes.
class Gp2ServeTest : public ::testing::TestWithParam<Gp2Variant>, protected LinkReaderRig {
 protected:
  test::TempDir temp;
  const std::string pipeDir = temp / "pipes";
  RecordingSink sink;
};

TEST_P(Gp2ServeTest, TheMonitorReadsGreetingsAndFramesAsServed) {
  const Gp2Variant variant = GetParam();
  Gp2Server server(variant);
  ASSERT_EQ(server.Create(pipeDir), kNoError);
  Gp2Pipes pipes;
  ASSERT_TRUE(OpenGp2Pipes(pipes, pipeDir));
  ASSERT_EQ(server.Accept(10000), kNoError);
  ASSERT_TRUE(server.HasClient());

  const Gp2Greetings greetings = ReadGp2Greetings(pipes);
  ASSERT_EQ(greetings.code, kNoError);
  EXPECT_EQ(greetings.variant, variant);
  EXPECT_EQ(greetings.data.View(), Gp2Server::kDataGreeting.substr(0, Gp2Server::kDataGreeting.size() - 1));
  EXPECT_EQ(greetings.command.View(), Gp2Server::kCommandGreeting.substr(0, Gp2Server::kCommandGreeting.size() - 1));

  const std::string full(500, 'f');
  for (const FrameRecord& frame :
       {Frame("fm DB0AA to CQ ctl UI^ pid F0", "hello"), Frame("fm DK5ZB to DB0QWK ctl RR2v", ""),
        Frame("fm DB0QWK to DK5ZB ctl I21^ pid F0", full)}) {
    ASSERT_EQ(server.Serve(frame), kNoError);
  }
  server.Close();
  Gp2Reader reader(pipes, greetings.variant, Context(sink));
  reader.Run();

  std::vector<RecordingSink::Frame> expected = {{"fm DB0AA to CQ ctl UI^ pid F0", "hello"}};
  if (variant == Gp2Variant::Messages) expected.push_back({"fm DK5ZB to DB0QWK ctl RR2v", ""});
  expected.push_back({"fm DB0QWK to DK5ZB ctl I21^ pid F0", full});
  EXPECT_EQ(sink.frames, expected);
  EXPECT_TRUE(linkClosed.load());
}

TEST_P(Gp2ServeTest, AMonitorThatDoesNotOpenTheDataPipeIsLetGo) {
  Gp2Server server(GetParam(), 50);
  ASSERT_EQ(server.Create(pipeDir), kNoError);
  PipeClient commandOnly;
  ASSERT_EQ(commandOnly.Open(kGp2CommandPipeName, pipeDir), kNoError);
  EXPECT_EQ(server.Accept(10000), kErrorTimeout);
  EXPECT_FALSE(server.HasClient());
  commandOnly.Close();
  // The next monitor finds both pipes free.
  Gp2Pipes pipes;
  ASSERT_TRUE(OpenGp2Pipes(pipes, pipeDir));
  EXPECT_EQ(server.Accept(10000), kNoError);
}

TEST_P(Gp2ServeTest, AGoneMonitorIsNoticedWhenFramesAreServed) {
  Gp2Server server(GetParam());
  ASSERT_EQ(server.Create(pipeDir), kNoError);
  {
    Gp2Pipes pipes;
    ASSERT_TRUE(OpenGp2Pipes(pipes, pipeDir));
    ASSERT_EQ(server.Accept(10000), kNoError);
  }
  OsCode code = kNoError;
  for (int i = 0; i < 100 && code == kNoError; ++i) code = server.Serve(Frame("fm A to B ctl UI^ pid F0", "x"));
  EXPECT_EQ(code, kErrorBrokenPipe);
}

INSTANTIATE_TEST_SUITE_P(BothVariants, Gp2ServeTest, ::testing::Values(kV1, kV2),
                         [](const auto& param) { return param.param == kV1 ? "Variant1" : "Variant2"; });

}  // namespace
}  // namespace qw
