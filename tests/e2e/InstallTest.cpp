// What a user gets from the build: --version of both programs, and `cmake --install`
// putting both programs and the manual page in place.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>

#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

// The monitor's own version line, which the banner shows too.
const std::string kMonitorVersionLine = "Quelwick 25.7.96 970328\n";

std::string VersionOf(const std::string& program) {
  return program + " " QW_PROJECT_VERSION "\n" + kMonitorVersionLine;
}

bool Executable(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR) != 0;
}

bool HaveMan() { return RunProcess({{"man", "--version"}}).exitCode == 0; }

TEST(Install, BothProgramsPrintTheProjectVersionAndTheMonitorsVersionLine) {
  for (const std::string program : {"quelwick", "quelwick-feed"}) {
    const ProcessResult run = RunProcess({{BinDir() + "/" + program, "--version"}});
    EXPECT_EQ(run.exitCode, 0) << program;
    EXPECT_EQ(run.output, VersionOf(program));
  }
}

TEST(Install, InstallsBothProgramsAndTheManualPage) {
  TempDir prefix;
  const ProcessResult install =
      RunProcess({{QW_CMAKE_COMMAND, "--install", QW_BUILD_DIR, "--prefix", prefix.Path()}}, std::chrono::seconds(120));
  ASSERT_EQ(install.exitCode, 0) << install.output << install.errors;
  for (const std::string program : {"quelwick", "quelwick-feed"}) {
    const std::string path = prefix / ("bin/" + program);
    ASSERT_TRUE(Executable(path)) << path;
    EXPECT_EQ(RunProcess({{path, "--version"}}).output, VersionOf(program));
  }
  const std::string man = prefix / "share/man";
  EXPECT_EQ(ReadFileBytes(man + "/man1/quelwick.1").rfind(".TH QUELWICK 1 ", 0), 0u);
  EXPECT_TRUE(FileExists(man + "/man1/quelwick-feed.1"));

  if (!HaveMan()) GTEST_SKIP() << "man is not installed (scripts/install-deps.sh installs man-db)";
  // `man quelwick` finds the page; quelwick-feed's leads to the same one.
  for (const std::string page : {"quelwick", "quelwick-feed"}) {
    const ProcessResult shown = RunProcess({{"man", "-M", man, page}, "", {{"MANPAGER", "cat"}, {"MANWIDTH", "80"}}});
    EXPECT_EQ(shown.exitCode, 0) << page << shown.errors;
    EXPECT_EQ(shown.output.rfind("QUELWICK(1)", 0), 0u) << shown.output;
    // (Justified lines have runs of blanks.)
    const std::string words = std::regex_replace(shown.output, std::regex(" +"), " ");
    EXPECT_NE(words.find("quelwick-feed [--source SOURCE]"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("EXIT STATUS"), std::string::npos);
  }
}

}  // namespace
}  // namespace qw::test
