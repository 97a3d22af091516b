#include "link/Gp2Pipes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gp2TestPipes.h"

namespace qw {
namespace {

using Gp2PipesTest = Gp2TestPipes;

TEST_F(Gp2PipesTest, BothPipesOpenCommandPipeFirst) {
  Attach(PipeMode::Byte);
  EXPECT_TRUE(pipes.command.IsOpen());
  EXPECT_TRUE(pipes.data.IsOpen());
}

TEST_F(Gp2PipesTest, WithoutTheCommandPipeTheDataPipeIsNotOpened) {
  ASSERT_EQ(data.Create(kGp2DataPipeName, PipeMode::Byte, PipeDir()), kNoError);
  EXPECT_FALSE(OpenGp2Pipes(pipes, PipeDir()));
  EXPECT_FALSE(pipes.data.IsOpen());
  EXPECT_EQ(data.Accept(0), kErrorTimeout) << "nobody came to the data pipe";
}

TEST_F(Gp2PipesTest, WithoutTheDataPipeNeitherStaysOpen) {
  ASSERT_EQ(command.Create(kGp2CommandPipeName, PipeMode::Byte, PipeDir()), kNoError);
  EXPECT_FALSE(OpenGp2Pipes(pipes, PipeDir()));
  EXPECT_FALSE(pipes.command.IsOpen());
  EXPECT_FALSE(pipes.data.IsOpen());
}

// How the greeting arrives settles the variant: 234 on any of its bytes means messages.
struct GreetingCase {
  const char* name;
  PipeMode mode;
  std::vector<std::string> writes;
  std::string text;
  Gp2Variant variant;
};

void PrintTo(const GreetingCase& c, std::ostream* os) { *os << c.name; }

const GreetingCase kGreetingCases[] = {
    {"ByteStream", PipeMode::Byte, {"GP/2 Monitor\x1A"}, "GP/2 Monitor", Gp2Variant::ByteStream},
    {"ByteStreamInPieces", PipeMode::Byte, {"GP/", "2\x1A"}, "GP/2", Gp2Variant::ByteStream},
    {"OneMessage", PipeMode::Message, {"GP/2 Monitor\x1A"}, "GP/2 Monitor", Gp2Variant::Messages},
    // Only the first byte reports 234; that is enough.
    {"234OnOneByteOnly", PipeMode::Message, {"ab", "\x1A"}, "ab", Gp2Variant::Messages},
    // A message of the 0x1A alone reports 0 on its only byte.
    {"EndByteAloneInAMessage", PipeMode::Message, {"a", "b", "\x1A"}, "ab", Gp2Variant::ByteStream},
    {"EmptyGreeting", PipeMode::Byte, {"\x1A"}, "", Gp2Variant::ByteStream},
    {"LongGreetingKeeps255BytesAndEndsAtItsEndByte",
     PipeMode::Byte,
     {std::string(300, 'g') + "\x1A"},
     std::string(255, 'g'),
     Gp2Variant::ByteStream},
};

class GreetingTest : public Gp2TestPipes, public ::testing::WithParamInterface<GreetingCase> {};

TEST_P(GreetingTest, TextAndVariant) {
  const GreetingCase& c = GetParam();
  Attach(c.mode);
  for (const std::string& piece : c.writes) ASSERT_EQ(command.Write(piece), kNoError);
  ASSERT_EQ(command.Write("next"), kNoError);  // bytes after the greeting stay unread
  const Greeting greeting = ReadGreeting(pipes.command);
  EXPECT_EQ(greeting.code, kNoError);
  EXPECT_EQ(std::string(greeting.text.View()), c.text);
  EXPECT_EQ(greeting.variant, c.variant);
  std::uint8_t next = 0;
  pipes.command.ReadByte(next);
  EXPECT_EQ(next, 'n');
}

INSTANTIATE_TEST_SUITE_P(Greetings, GreetingTest, ::testing::ValuesIn(kGreetingCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Gp2PipesTest, BothGreetingsAndTheCommandPipeSettlesTheVariant) {
  Attach(PipeMode::Byte, PipeMode::Message);
  ASSERT_EQ(data.Write("Daten\x1A"), kNoError);
  ASSERT_EQ(command.Write("Kommando\x1A"), kNoError);
  const Gp2Greetings greetings = ReadGp2Greetings(pipes);
  EXPECT_EQ(greetings.code, kNoError);
  EXPECT_EQ(greetings.data, ShortText("Daten"));
  EXPECT_EQ(greetings.command, ShortText("Kommando"));
  EXPECT_EQ(greetings.variant, Gp2Variant::ByteStream) << "the data pipe's messages do not count";
}

TEST_F(Gp2PipesTest, APipeThatEndsBeforeItsGreetingEndsFailsTheGreetings) {
  Attach(PipeMode::Byte);
  ASSERT_EQ(data.Write("Dat"), kNoError);
  data.Close();
  const Greeting greeting = ReadGreeting(pipes.data);
  EXPECT_EQ(greeting.code, kErrorPipeNotConnected);
  EXPECT_EQ(greeting.text, ShortText("Dat"));
}

TEST_F(Gp2PipesTest, TheCommandPipeEndingBeforeItsGreetingFailsTheGreetings) {
  Attach(PipeMode::Message);
  ASSERT_EQ(data.Write("Daten\x1A"), kNoError);
  command.Close();
  const Gp2Greetings greetings = ReadGp2Greetings(pipes);
  EXPECT_EQ(greetings.code, kErrorPipeNotConnected);
  EXPECT_EQ(greetings.data, ShortText("Daten"));
}

TEST_F(Gp2PipesTest, ASilentServerIsGivenUpAtTheDeadline) {
  Attach(PipeMode::Byte);
  ASSERT_EQ(data.Write("Daten\x1A"), kNoError);  // the command pipe never greets
  const Gp2Greetings greetings = ReadGp2Greetings(pipes, std::chrono::milliseconds(50));
  EXPECT_EQ(greetings.code, kErrorTimeout);
  std::uint8_t byte = 0;
  EXPECT_EQ(pipes.data.ReadByte(byte), kPipeStopped) << "the pipes are shut down";
}

TEST_F(Gp2PipesTest, TheWaitEndsWhenTheProgramIsToEnd) {
  Attach(PipeMode::Byte);
  const Gp2Greetings greetings = ReadGp2Greetings(pipes, std::chrono::minutes(5), [] { return true; });
  EXPECT_EQ(greetings.code, kPipeStopped);
}

}  // namespace
}  // namespace qw
