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
  // Stripped: no debug information, no symbol table (the build's own programs keep both).
  for (const std::string program : {"quelwick", "quelwick-feed"}) {
    const ProcessResult sections = RunProcess({{"readelf", "-S", "-W", prefix / ("bin/" + program)}});
    if (sections.exitCode != 0) GTEST_SKIP() << "readelf is not installed";
    EXPECT_EQ(sections.output.find(".debug_"), std::string::npos) << program;
    EXPECT_EQ(sections.output.find(".symtab"), std::string::npos) << program;
  }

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
    // Every key is there, G and E among them.
    EXPECT_NE(words.find("\n G the APRS lines"), std::string::npos) << shown.output;
    EXPECT_NE(words.find("\n E show the malformed frames"), std::string::npos) << shown.output;
  }
  // Each page is one of its own to man -l too (no .so stub that needs a search path).
  for (const std::string page : {"quelwick.1", "quelwick-feed.1"}) {
    const ProcessResult shown =
        RunProcess({{"man", "-l", man + "/man1/" + page}, "", {{"MANPAGER", "cat"}, {"MANWIDTH", "80"}}});
    EXPECT_EQ(shown.exitCode, 0) << page << shown.errors;
    EXPECT_NE(shown.output.find("quelwick-feed"), std::string::npos) << page;
  }
}

// Keeping the debug information is asked for, as a package build does for its own
// stripping.
TEST(Install, InstallsWithDebugInformationWhenAsked) {
  TempDir prefix;
  const ProcessResult install = RunProcess(
      {{QW_CMAKE_COMMAND, "--install", QW_BUILD_DIR, "--prefix", prefix.Path()}, "", {{"QUELWICK_INSTALL_DEBUG", "1"}}},
      std::chrono::seconds(120));
  ASSERT_EQ(install.exitCode, 0) << install.output << install.errors;
  const ProcessResult sections = RunProcess({{"readelf", "-S", "-W", prefix / "bin/quelwick"}});
  if (sections.exitCode != 0) GTEST_SKIP() << "readelf is not installed";
  EXPECT_NE(sections.output.find(".debug_info"), std::string::npos);
}

}  // namespace
}  // namespace qw::test
