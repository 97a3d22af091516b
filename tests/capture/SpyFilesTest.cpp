#include "capture/SpyFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "CaptureRig.h"
#include "testsupport/MemoryConsole.h"

namespace qw {
namespace {

class SpyFilesTest : public ::testing::Test {
 protected:
  SpyFilesTest() : root(dir.Path()) { std::filesystem::create_directory(dir.Path() + "/SPY"); }
  int Open(SpyFiles& files, const std::string& name, bool create = true) {
    OsCode code = kNoError;
    const int handle = files.Open(name, create, code);
    EXPECT_EQ(code, kNoError) << name;
    return handle;
  }
  CaptureDir dir;
  FileRoot root;
};

TEST_F(SpyFilesTest, ABufferReachesItsFileWhenFlushedFullOrClosed) {
  SpyFiles files(root, SystemCalls(), {2, 16});
  const int a = Open(files, "SPY\\1.TXT");
  EXPECT_TRUE(files.Append(a, "abc"));
  EXPECT_TRUE(files.Append(a, "def"));
  EXPECT_EQ(dir.Read("SPY/1.TXT"), "");
  files.FlushAll();
  EXPECT_EQ(dir.Read("SPY/1.TXT"), "abcdef");
  // Past the buffer's size what it held goes first.
  EXPECT_TRUE(files.Append(a, "01234567"));
  EXPECT_TRUE(files.Append(a, "ABCDEFGH"));
  EXPECT_EQ(dir.Read("SPY/1.TXT"), "abcdef");
  EXPECT_TRUE(files.Append(a, "!"));
  EXPECT_EQ(dir.Read("SPY/1.TXT"), "abcdef01234567ABCDEFGH");
  // A piece of more than half the buffer goes at once, after what was held.
  EXPECT_TRUE(files.Append(a, std::string(40, 'x')));
  EXPECT_EQ(dir.Read("SPY/1.TXT"), "abcdef01234567ABCDEFGH!" + std::string(40, 'x'));
  EXPECT_TRUE(files.Append(a, "end"));
  files.Close(a);
  EXPECT_EQ(dir.Read("SPY/1.TXT"), "abcdef01234567ABCDEFGH!" + std::string(40, 'x') + "end");
  EXPECT_EQ(files.Find("SPY\\1.TXT"), SpyFiles::kNone);
}

TEST_F(SpyFilesTest, AFullSetClosesTheLeastRecentlyUsedFileWithItsBuffer) {
  SpyFiles files(root, SystemCalls(), {2, 64});
  const int a = Open(files, "SPY\\1.TXT");
  const int b = Open(files, "SPY\\2.TXT");
  files.Append(b, "b");
  files.Append(a, "a");  // 2 is now the least recently used
  const int c = Open(files, "SPY\\3.TXT");
  EXPECT_EQ(c, b);
  EXPECT_EQ(dir.Read("SPY/2.TXT"), "b");
  EXPECT_EQ(dir.Read("SPY/1.TXT"), "");
  EXPECT_TRUE(files.Holds(a, "SPY\\1.TXT"));
  EXPECT_FALSE(files.Holds(b, "SPY\\2.TXT"));
  EXPECT_EQ(files.Find("SPY\\3.TXT"), c);
  EXPECT_EQ(files.OpenCount(), 2);
  // An open file is found as it is, its buffer kept.
  EXPECT_EQ(Open(files, "SPY\\1.TXT", false), a);
  files.CloseAll();
  EXPECT_EQ(dir.Read("SPY/1.TXT"), "a");
  EXPECT_EQ(files.OpenCount(), 0);
}

// Writes to the spy files fail with a full disk while `full` is set.
class FullDiskCalls : public Syscalls {
 public:
  bool full = false;
  ssize_t Write(int fd, const void* data, std::size_t count) override {
    if (full) return -ENOSPC;
    return Syscalls::Write(fd, data, count);
  }
};

TEST_F(SpyFilesTest, AFailedFlushLeavesTheFileWholeAndIsToldOnce) {
  FullDiskCalls calls;
  MemoryConsole console;
  Settings settings;
  FileFaultReport faults(console.Out(), settings);
  SpyFiles files(root, calls, {1, 64});
  files.SetFaultReport(faults);
  const int a = Open(files, "SPY\\1.TXT");
  files.Append(a, "kept\r");
  files.FlushAll();
  calls.full = true;
  files.Append(a, "lost\r");
  files.FlushAll();
  files.Append(a, "lost too\r");
  files.FlushAll();
  EXPECT_EQ(faults.LinesWritten(), 1);
  calls.full = false;
  files.Append(a, "after\r");
  files.CloseAll();
  EXPECT_EQ(dir.Read("SPY/1.TXT"), "kept\rafter\r");
}

}  // namespace
}  // namespace qw
