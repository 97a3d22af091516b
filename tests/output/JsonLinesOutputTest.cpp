// The JSON Lines file's writing: every line in order, a failed write told once, and an
// output nobody reads given up on by the queue's rule.

#include "output/JsonLinesOutput.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/Eventually.h"
#include "testsupport/TempDir.h"

namespace qw {
namespace {

class NoticeList : public EventSubscriber {
 public:
  void OnNotice(const NoticeEvent& event) override { lines.emplace_back(event.line); }
  std::vector<std::string> lines;
};

TEST(JsonLinesOutput, WritesEveryLineInOrderWithItsLineEnd) {
  test::TempDir dir;
  const std::string path = dir / "out.jsonl";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  EventBus bus;
  bus.SetHoldBack(true);
  NoticeList notices;
  bus.Subscribe(notices);
  {
    JsonLinesOutput output(bus, fd, true, "test", "rx");
    ASSERT_TRUE(output.Start());
    for (int i = 0; i < 1000; ++i) output.Push("{\"n\":" + std::to_string(i) + "}");
    output.Finish();
    EXPECT_EQ(output.Dropped(), 0u);
  }
  bus.PublishNotices();
  EXPECT_TRUE(notices.lines.empty());
  std::string expected;
  for (int i = 0; i < 1000; ++i) expected += "{\"n\":" + std::to_string(i) + "}\n";
  EXPECT_EQ(test::ReadFileBytes(path), expected);
}

TEST(JsonLinesOutput, AFailedWriteIsToldOnceAndLaterLinesAreDropped) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  EventBus bus;
  NoticeList notices;
  bus.Subscribe(notices);
  JsonLinesOutput output(bus, fd, true, "JSON output /dev/full", "rx");
  ASSERT_TRUE(output.Start());
  output.Push("first");
  // The writer thread meets the failure on its own time.
  ASSERT_TRUE(Eventually([&] { return output.Failed(); }));
  bus.PublishNotices();
  ASSERT_EQ(notices.lines.size(), 1u);
  EXPECT_NE(notices.lines[0].find("JSON output /dev/full: No space left on device"), std::string::npos)
      << notices.lines[0];
  output.Push("second");
  EXPECT_EQ(output.Dropped(), 1u);
  bus.PublishNotices();
  EXPECT_EQ(notices.lines.size(), 1u);
}

// Nobody reads the pipe: once it and the queue are full, lines are dropped (a live
// source at once, a file source once the output has made no progress for a while).
class StuckOutput : public ::testing::TestWithParam<bool> {};

TEST_P(StuckOutput, CostsTheProducerABoundedWaitThenLinesAreDropped) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::fcntl(fds[1], F_SETPIPE_SZ, 4096);
  {
    EventBus bus;
    bus.SetHoldBack(GetParam());
    JsonLinesOutput output(bus, fds[1], false, "stuck", "rx", SystemCalls(), 4);
    ASSERT_TRUE(output.Start());
    const std::string line(40, 'x');
    for (int i = 0; i < 400; ++i) output.Push(line);
    EXPECT_GT(output.Dropped(), 0u);
    // Reading frees the writer, so that Finish can end.
    std::string drained(1 << 16, '\0');
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::thread reader([&] {
      for (int i = 0; i < 400; ++i) {
        if (::read(fds[0], drained.data(), drained.size()) <= 0) ::usleep(2000);
      }
    });
    output.Finish();
    reader.join();
  }
  ::close(fds[0]);
  ::close(fds[1]);
}

INSTANTIATE_TEST_SUITE_P(Sources, StuckOutput, ::testing::Values(false, true),
                         [](const auto& source) { return source.param ? "File" : "Live"; });

// Rotation by size and reopening after a rename keep every line, each in one file.
class JsonLinesFiles : public ::testing::Test {
 protected:
  JsonLinesOutput& Open(JsonRotation rotation) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    EXPECT_GE(fd, 0);
    bus.SetHoldBack(true);
    output = std::make_unique<JsonLinesOutput>(bus, fd, true, "test", "rx");
    output->SetFile(path, rotation);
    EXPECT_TRUE(output->Start());
    return *output;
  }
  // Pushes lines one at a time, each written before the next is pushed.
  void PushWritten(int from, int to) {
    for (int i = from; i < to; ++i) {
      output->Push("{\"n\":" + std::to_string(100 + i) + "}");
      ASSERT_TRUE(
          Eventually([&] { return test::ReadFileBytes(path).find(std::to_string(100 + i)) != std::string::npos; }));
    }
  }
  test::TempDir dir;
  std::string path = dir / "out.jsonl";
  EventBus bus;
  std::unique_ptr<JsonLinesOutput> output;
};

TEST_F(JsonLinesFiles, ASizeRotationBeginsANewFileBeforeTheOldPassesIt) {
  JsonRotation rotation;
  ASSERT_TRUE(ParseJsonRotation("30", rotation));
  Open(rotation);
  PushWritten(0, 6);  // 10 bytes a line: three lines a file
  output->Finish();
  std::vector<std::string> names = test::ListNames(dir.Path());
  ASSERT_EQ(names.size(), 2u) << names.size();
  EXPECT_EQ(names[0], "out.jsonl");
  EXPECT_TRUE(names[1].starts_with("out.jsonl.")) << names[1];
  EXPECT_EQ(test::ReadFileBytes(dir / names[1]), "{\"n\":100}\n{\"n\":101}\n{\"n\":102}\n");
  EXPECT_EQ(test::ReadFileBytes(path), "{\"n\":103}\n{\"n\":104}\n{\"n\":105}\n");
}

TEST_F(JsonLinesFiles, AReopenAfterARenameGoesOnInANewFile) {
  Open({});
  PushWritten(0, 2);
  ASSERT_EQ(::rename(path.c_str(), (dir / "out.jsonl.1").c_str()), 0);
  output->Reopen();
  output->Push("{\"n\":102}");
  output->Finish();
  EXPECT_EQ(test::ReadFileBytes(dir / "out.jsonl.1"), "{\"n\":100}\n{\"n\":101}\n");
  EXPECT_EQ(test::ReadFileBytes(path), "{\"n\":102}\n");
}

TEST(JsonRotationTest, IsDailyOrASize) {
  JsonRotation rotation;
  ASSERT_TRUE(ParseJsonRotation("daily", rotation));
  EXPECT_EQ(rotation.kind, JsonRotation::Kind::Daily);
  ASSERT_TRUE(ParseJsonRotation("100M", rotation));
  EXPECT_EQ(rotation.maxBytes, 100ull << 20);
  ASSERT_TRUE(ParseJsonRotation("2G", rotation));
  EXPECT_EQ(rotation.maxBytes, 2ull << 30);
  ASSERT_TRUE(ParseJsonRotation("500k", rotation));
  EXPECT_EQ(rotation.maxBytes, 500ull << 10);
  for (const char* bad : {"", "0", "weekly", "10X", "-5", "1.5G", "99999999999999999999"})
    EXPECT_FALSE(ParseJsonRotation(bad, rotation)) << bad;
}

}  // namespace
}  // namespace qw
