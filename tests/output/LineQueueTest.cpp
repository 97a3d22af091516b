#include "output/LineQueue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "testsupport/TempDir.h"

namespace qw {
namespace {

TEST(LineQueue, WritesEveryLineInOrderWithItsLineEnd) {
  test::TempDir dir;
  const std::string path = dir / "out.jsonl";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  {
    LineQueue queue(fd, true, "test");
    for (int i = 0; i < 1000; ++i) queue.Push("{\"n\":" + std::to_string(i) + "}");
    queue.Finish();
    EXPECT_EQ(queue.Dropped(), 0u);
    EXPECT_EQ(queue.TakeFailure(), "");
  }
  std::string expected;
  for (int i = 0; i < 1000; ++i) expected += "{\"n\":" + std::to_string(i) + "}\n";
  EXPECT_EQ(test::ReadFileBytes(path), expected);
}

TEST(LineQueue, AFailedWriteIsToldOnceAndLaterLinesAreDropped) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  LineQueue queue(fd, true, "JSON output /dev/full");
  queue.Push("first");
  // The writer thread meets the failure on its own time.
  for (int i = 0; i < 2000 && !queue.Failed(); ++i) ::usleep(5000);
  ASSERT_TRUE(queue.Failed());
  const std::string failure = queue.TakeFailure();
  EXPECT_NE(failure.find("JSON output /dev/full: No space left on device"), std::string::npos) << failure;
  EXPECT_EQ(queue.TakeFailure(), "");
  queue.Push("second");
  EXPECT_EQ(queue.Dropped(), 1u);
}

TEST(LineQueue, AStuckOutputCostsTheProducerABoundedWaitThenLinesAreDropped) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::fcntl(fds[1], F_SETPIPE_SZ, 4096);
  {
    // Nobody reads the pipe: once it and the 64-byte queue are full, lines are dropped.
    LineQueue queue(fds[1], false, "stuck", 64);
    const std::string line(40, 'x');
    for (int i = 0; i < 200; ++i) queue.Push(line);
    EXPECT_GT(queue.Dropped(), 0u);
    // Reading frees the writer, so that Finish can end.
    std::string drained(1 << 16, '\0');
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::thread reader([&] {
      for (int i = 0; i < 400; ++i) {
        if (::read(fds[0], drained.data(), drained.size()) <= 0) ::usleep(2000);
      }
    });
    queue.Finish();
    reader.join();
  }
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace qw
