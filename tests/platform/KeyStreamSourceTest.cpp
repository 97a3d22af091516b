#include "platform/KeyStreamSource.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace qw {
namespace {

// Generous: a key that is already written arrives long before this.
constexpr int kDeadlineMs = 10000;

void WriteAll(int fd, std::string_view bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Reads keys until `count` came or one wait ran out.
std::vector<int> ReadKeys(KeySource& keys, std::size_t count) {
  std::vector<int> got;
  while (got.size() < count) {
    int k = keys.ReadKey(kDeadlineMs);
    if (k < 0) break;
    got.push_back(k);
  }
  return got;
}

class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    CloseWriter();
    close(fds_[0]);
  }
  int Reader() const { return fds_[0]; }
  int Writer() const { return fds_[1]; }
  void CloseWriter() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST(KeyStreamSource, StdinBytesAreKeysAsGivenAndThenEnd) {
  Pipe p;
  KeyStreamSource keys(p.Reader(), KeyStreamSource::Mode::Bytes);
  WriteAll(p.Writer(), std::string("A\x1b[D\xc3\xa4", 6));
  p.CloseWriter();
  EXPECT_FALSE(keys.Ended());
  EXPECT_EQ(ReadKeys(keys, 6), (std::vector<int>{'A', 0x1B, '[', 'D', 0xC3, 0xA4}));
  EXPECT_EQ(keys.ReadKey(0), -1);
  EXPECT_TRUE(keys.Ended());
  EXPECT_FALSE(keys.KeyWaiting());
  // Asked to wait without limit, an ended source answers at once.
  EXPECT_EQ(keys.ReadKey(-1), -1);
}

TEST(KeyStreamSource, KeysWaitingBeforeTheEndAreStillDelivered) {
  Pipe p;
  KeyStreamSource keys(p.Reader(), KeyStreamSource::Mode::Bytes);
  WriteAll(p.Writer(), "xy");
  p.CloseWriter();
  ASSERT_TRUE(keys.KeyWaiting());
  EXPECT_EQ(keys.ReadKey(0), 'x');
  EXPECT_FALSE(keys.Ended());
  EXPECT_EQ(keys.ReadKey(0), 'y');
  EXPECT_EQ(keys.ReadKey(0), -1);
  EXPECT_TRUE(keys.Ended());
}

TEST(KeyStreamSource, NothingWaitingIsNoEnd) {
  Pipe p;
  KeyStreamSource keys(p.Reader(), KeyStreamSource::Mode::Bytes);
  EXPECT_FALSE(keys.KeyWaiting());
  EXPECT_EQ(keys.ReadKey(0), -1);
  EXPECT_EQ(keys.ReadKey(10), -1);
  EXPECT_FALSE(keys.Ended());
  WriteAll(p.Writer(), "q");
  EXPECT_EQ(keys.ReadKey(kDeadlineMs), 'q');
}

TEST(KeyStreamSource, EmptyOrClosedStdinEnds) {
  int devNull = open("/dev/null", O_RDONLY);
  ASSERT_GE(devNull, 0);
  {
    KeyStreamSource keys(devNull, KeyStreamSource::Mode::Bytes);
    EXPECT_EQ(keys.ReadKey(0), -1);
    EXPECT_TRUE(keys.Ended());
  }
  close(devNull);
  KeyStreamSource closed(devNull, KeyStreamSource::Mode::Bytes);  // no such descriptor now
  EXPECT_EQ(closed.ReadKey(0), -1);
  EXPECT_TRUE(closed.Ended());
}

class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0); }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  int master_ = -1;
  int slave_ = -1;
};

TEST_F(PseudoTerminal, TerminalKeysAreDecoded) {
  EXPECT_EQ(KeyStreamSource::ModeFor(slave_), KeyStreamSource::Mode::Terminal);
  KeyStreamSource keys(slave_, KeyStreamSource::Mode::Terminal);
  WriteAll(master_, "\x1b[D\x1bOP\xc3\xa4\r\x7f");
  EXPECT_EQ(ReadKeys(keys, 7), (std::vector<int>{0, 0x4B, 0, 0x3B, 0x84, 13, 8}));
  // A lone Esc is the Esc key once nothing follows it.
  WriteAll(master_, "\x1b");
  EXPECT_EQ(keys.ReadKey(kDeadlineMs), 0x1B);
  EXPECT_FALSE(keys.Ended());
}

TEST_F(PseudoTerminal, TerminalIsSetForSingleKeysAndRestored) {
  termios before{};
  ASSERT_EQ(tcgetattr(slave_, &before), 0);
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    KeyStreamSource keys(slave_, KeyStreamSource::Mode::Terminal);
    termios during{};
    ASSERT_EQ(tcgetattr(slave_, &during), 0);
    EXPECT_FALSE(during.c_lflag & ICANON);
    EXPECT_FALSE(during.c_lflag & ECHO);
    EXPECT_FALSE(during.c_iflag & ICRNL);
    // A key without its line end arrives.
    WriteAll(master_, "s");
    EXPECT_EQ(keys.ReadKey(kDeadlineMs), 's');
  }
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

}  // namespace
}  // namespace qw
