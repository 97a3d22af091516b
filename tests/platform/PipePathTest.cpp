#include "platform/PipePath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "ScratchDir.h"
#include "testsupport/ScriptedCalls.h"

namespace qw {
namespace {

struct NameCase {
  std::string os2Name;
  std::string socketPath;  // empty: refused
  OsCode code;
};

class PipeSocketPathTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PipeSocketPathTest, MapsTheNameBelowThePipeDir) {
  std::string path = "left over";
  EXPECT_EQ(PipeSocketPath(GetParam().os2Name, "/run/q", path), GetParam().code);
  EXPECT_EQ(path, GetParam().socketPath);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PipeSocketPathTest,
    ::testing::Values(NameCase{"\\PIPE\\MON", "/run/q/MON", kNoError},
                      NameCase{"\\PIPE\\GP\\MONITOR\\CMD", "/run/q/GP/MONITOR/CMD", kNoError},
                      NameCase{"\\PIPE\\GP\\MONITOR\\DATA", "/run/q/GP/MONITOR/DATA", kNoError},
                      NameCase{"\\pipe\\mon", "/run/q/mon", kNoError}, NameCase{"/PIPE/MON", "/run/q/MON", kNoError},
                      NameCase{"\\PIPE\\", "", kErrorInvalidName}, NameCase{"\\PIPE\\..\\etc", "", kErrorInvalidName},
                      NameCase{"\\PIPE\\GP\\.\\CMD", "", kErrorInvalidName},
                      NameCase{"\\PIPE\\GP\\\\CMD", "", kErrorInvalidName},
                      NameCase{"\\PIPES\\MON", "", kErrorInvalidName}, NameCase{"MON", "", kErrorInvalidName},
                      NameCase{"\\PIPE\\" + std::string(120, 'x'), "", kErrorFilenameTooLong}));

TEST(PipeSocketPathDirTest, ATrailingSlashOfThePipeDirIsNotDoubled) {
  std::string path;
  EXPECT_EQ(PipeSocketPath("\\PIPE\\MON", "/run/q//", path), kNoError);
  EXPECT_EQ(path, "/run/q/MON");
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultPipeDirectoryTest, OwnDirThenRuntimeDirThenTmp) {
  {
    ScopedEnv own("QUELWICK_PIPE_DIR", "/srv/pipes");
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
    EXPECT_EQ(DefaultPipeDirectory(), "/srv/pipes");
  }
  {
    ScopedEnv own("QUELWICK_PIPE_DIR", nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000/");
    EXPECT_EQ(DefaultPipeDirectory(), "/run/user/1000/quelwick");
  }
  {
    ScopedEnv own("QUELWICK_PIPE_DIR", "");
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(DefaultPipeDirectory(), "/tmp/quelwick-" + std::to_string(::geteuid()));
  }
}

class PipeDirectoriesTest : public ::testing::Test {
 protected:
  std::string PipeDir() const { return scratch_ / "pipes"; }
  std::string Socket() const { return PipeDir() + "/GP/MONITOR/CMD"; }
  static mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }

  ScratchDir scratch_;
  ScriptedCalls calls_;
};

TEST_F(PipeDirectoriesTest, MakesEveryFolderOwnerOnly) {
  EXPECT_EQ(CheckPipeDirectories(PipeDir(), Socket(), calls_), kErrorPathNotFound);
  EXPECT_EQ(MakePipeDirectories(PipeDir(), Socket(), calls_), kNoError);
  EXPECT_EQ(ModeOf(PipeDir()), 0700u);
  EXPECT_EQ(ModeOf(PipeDir() + "/GP"), 0700u);
  EXPECT_EQ(ModeOf(PipeDir() + "/GP/MONITOR"), 0700u);
  EXPECT_EQ(CheckPipeDirectories(PipeDir(), Socket(), calls_), kNoError);
  EXPECT_EQ(MakePipeDirectories(PipeDir(), Socket(), calls_), kNoError);  // again: all there
}

TEST_F(PipeDirectoriesTest, RefusesAFolderOthersMayWrite) {
  ASSERT_EQ(MakePipeDirectories(PipeDir(), Socket(), calls_), kNoError);
  for (mode_t mode : {0770, 0702, 01777}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod((PipeDir() + "/GP").c_str(), mode), 0);
    EXPECT_EQ(CheckPipeDirectories(PipeDir(), Socket(), calls_), kErrorAccessDenied);
    EXPECT_EQ(MakePipeDirectories(PipeDir(), Socket(), calls_), kErrorAccessDenied);
  }
  ASSERT_EQ(::chmod((PipeDir() + "/GP").c_str(), 0755), 0);  // others may read: that is fine
  EXPECT_EQ(CheckPipeDirectories(PipeDir(), Socket(), calls_), kNoError);
}

TEST_F(PipeDirectoriesTest, RefusesAFolderOfAnotherUser) {
  ASSERT_EQ(MakePipeDirectories(PipeDir(), Socket(), calls_), kNoError);
  const uid_t me = ::geteuid();
  calls_.userId = [me] { return me + 1; };
  EXPECT_EQ(CheckPipeDirectories(PipeDir(), Socket(), calls_), kErrorAccessDenied);
}

TEST_F(PipeDirectoriesTest, RefusesAFileWhereAFolderShouldBe) {
  ASSERT_EQ(::mkdir(PipeDir().c_str(), 0700), 0);
  ASSERT_EQ(::close(::creat((PipeDir() + "/GP").c_str(), 0600)), 0);
  EXPECT_EQ(CheckPipeDirectories(PipeDir(), Socket(), calls_), kErrorAccessDenied);
  EXPECT_NE(MakePipeDirectories(PipeDir(), Socket(), calls_), kNoError);
}

}  // namespace
}  // namespace qw
