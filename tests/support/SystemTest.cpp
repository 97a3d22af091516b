#include "support/System.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "support/ShortText.h"

namespace qw {
namespace {

class MakeDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qw-makedir-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
  }
  void TearDown() override {
    for (const char* sub : {"/new/inner", "/new", "/ALL"}) rmdir((base_ + sub).c_str());
    rmdir(base_.c_str());
  }
  static bool IsDir(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  std::string base_;
};

TEST_F(MakeDirTest, CreatedExistingAndMissingParent) {
  EXPECT_EQ(MakeDir(ShortText(base_ + "\\new")), 1);  // "\" is the separator of built paths
  EXPECT_TRUE(IsDir(base_ + "/new"));
  EXPECT_EQ(MakeDir(ShortText(base_ + "/new")), 0);
  EXPECT_EQ(MakeDir(ShortText(base_ + "\\new\\inner")), 1);
  EXPECT_TRUE(IsDir(base_ + "/new/inner"));
  EXPECT_EQ(MakeDir(ShortText(base_ + "\\missing\\child")), 100);
  EXPECT_FALSE(IsDir(base_ + "/missing"));
}

TEST_F(MakeDirTest, NamesLoseTrailingBlanksAndDots) {
  EXPECT_EQ(MakeDir(ShortText(base_ + "\\ALL ")), 1);
  EXPECT_TRUE(IsDir(base_ + "/ALL"));
  EXPECT_EQ(MakeDir(ShortText(base_ + "\\ALL.")), 0);
  EXPECT_EQ(MakeDir(ShortText(base_ + "\\...")), 100);  // names nothing
  EXPECT_EQ(MakeDir(ShortText(std::string_view("a\0b", 3))), 100);
}

TEST_F(MakeDirTest, GoesThroughTheSystemCallsItIsGiven) {
  struct Failing : Syscalls {
    int error = EIO;
    int MakeDirectory(const char*, mode_t) override { return -error; }
  } calls;
  EXPECT_EQ(MakeDir(base_ + "\\new", calls), kDirFailed);
  EXPECT_FALSE(IsDir(base_ + "/new"));
  calls.error = EEXIST;  // and there it is
  EXPECT_EQ(MakeDir(base_, calls), kDirExisted);
  EXPECT_EQ(MakeDir(base_ + "\\new", calls), kDirFailed);  // said to exist, but is not there
}

TEST(SequenceCounter, StartsAtZeroAndCountsUp) {
  SequenceCounter counter;
  EXPECT_EQ(counter.NextSequenceNumber(), 0);
  EXPECT_EQ(counter.NextSequenceNumber(), 1);
  EXPECT_EQ(counter.NextSequenceNumber(), 2);
}

}  // namespace
}  // namespace qw
