// The JSON Lines file's writing: every line in order, a failed write told once, and an
// output nobody reads given up on by the queue's rule.

#include "output/JsonLinesOutput.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
}  // namespace qw
