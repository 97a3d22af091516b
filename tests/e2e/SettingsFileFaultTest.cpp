// The settings file as a hostile user or an unlucky sysop leaves it, through the real
// program in line mode: a "Moni.Ini" that exists but cannot be read is named with the
// reason, the defaults hold, and the file is never overwritten at the end; nothing in its
// place can hold the start; a settings number too large for any number keeps the default.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

std::string Quelwick() { return BinDir() + "/quelwick"; }

constexpr const char* kKept = " Es gelten die Voreinstellungen; Moni.Ini bleibt unverändert\n";

// How the entry "Moni.Ini" looks: its type, a link's target, a file's bytes.
std::string Describe(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return "absent";
  if (S_ISLNK(info.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
  if (S_ISFIFO(info.st_mode)) return "fifo";
  if (S_ISREG(info.st_mode))
    return "file " + std::to_string(info.st_mode & 0777) + " " + std::to_string(info.st_size) + " bytes";
  return "other";
}

// Runs the monitor without a terminal program to attach to: it starts, gives up on the
// link and ends by itself with the exit code of a link that was not found
// (kNoLinkExitCode), writing the settings at the end as always.
constexpr int kNoLinkExitCode = 1;
ProcessResult RunWithoutLink(const TempDir& work, std::vector<std::string> prefix = {}) {
  prefix.push_back(Quelwick());
  return RunProcess({prefix, work.Path(), {{"QUELWICK_PIPE_DIR", work / "pipes"}}, ""});
}

struct Fault {
  const char* what;
  std::function<void(const std::string& ini)> make;
  const char* reason;
};

class SettingsFileFault : public ::testing::TestWithParam<Fault> {};

TEST_P(SettingsFileFault, IsNamedAndTheFileIsNeverOverwritten) {
  TempDir work;
  const std::string ini = work / "Moni.Ini";
  GetParam().make(ini);
  const std::string before = Describe(ini);
  const ProcessResult run = RunWithoutLink(work);
  ASSERT_FALSE(run.timedOut) << "the start must not hang on the settings file";
  EXPECT_EQ(run.exitCode, kNoLinkExitCode);
  const std::string warning = std::string("Kann Moni.Ini nicht lesen: ") + GetParam().reason + "\n" + kKept;
  // Said at the start, and again at the end where the file would have been written.
  const std::size_t first = run.output.find(warning);
  ASSERT_NE(first, std::string::npos) << run.output;
  EXPECT_LT(first, run.output.find(" Teste auf FlexPacket/2"));
  EXPECT_NE(run.output.find(warning, first + 1), std::string::npos) << run.output;
  EXPECT_EQ(Describe(ini), before);
  EXPECT_FALSE(FileExists(ini + ".$NW"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SettingsFileFault,
    ::testing::Values(Fault{"dangling link",
                            [](const std::string& ini) { ASSERT_EQ(symlink("Settings/Moni.Ini", ini.c_str()), 0); },
                            "Verweis ins Leere"},
                      Fault{"link to the zero device",
                            [](const std::string& ini) { ASSERT_EQ(symlink("/dev/zero", ini.c_str()), 0); },
                            "keine gewöhnliche Datei"},
                      Fault{"FIFO", [](const std::string& ini) { ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0); },
                            "keine gewöhnliche Datei"},
                      Fault{"far too large",
                            [](const std::string& ini) {
                              std::ofstream(ini, std::ios::binary) << "Beep=false\r\n" << std::string(200 * 1024, ';');
                            },
                            "größer als 64 KB"}),
    [](const ::testing::TestParamInfo<Fault>& param) {
      std::string name;
      for (const char* c = param.param.what; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

// A file without read permission. Root reads it all the same, so as root (CI) the
// program runs as "nobody" in a directory that user may write, to catch an overwrite.
TEST(SettingsFileFault, WithoutReadPermissionIsNamedAndNeverOverwritten) {
  TempDir work;
  const std::string ini = work / "Moni.Ini";
  std::ofstream(ini, std::ios::binary) << "Farbe_DOS=31\r\n";
  ASSERT_EQ(chmod(ini.c_str(), 0), 0);
  std::vector<std::string> prefix;
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(work.Path().c_str(), 0777), 0);
    prefix = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
  }
  const ProcessResult run = RunWithoutLink(work, prefix);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, kNoLinkExitCode) << run.errors;
  EXPECT_NE(run.output.find(std::string("Kann Moni.Ini nicht lesen: Zugriff verweigert (5)\n") + kKept),
            std::string::npos)
      << run.output;
  ASSERT_EQ(chmod(ini.c_str(), 0600), 0);
  EXPECT_EQ(ReadFileBytes(ini), "Farbe_DOS=31\r\n");
  EXPECT_FALSE(FileExists(ini + ".$NW"));
}

// A number too large for any number type keeps the setting's value, as one above 255 does:
// the colour stays white on black instead of black on black.
TEST(SettingsFileFault, AnOverflowingNumberKeepsTheOldValue) {
  TempDir work;
  std::ofstream(work / "Moni.Ini", std::ios::binary)
      << "Farbe_DOS=99999999999999999999\r\nFarbe_Moni_Default=$1000000000\r\nFarbe_Pausiere=300\r\nBeep=false\r\n";
  const ProcessResult run = RunWithoutLink(work);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, kNoLinkExitCode);
  const std::string saved = ReadFileBytes(work / "Moni.Ini");
  EXPECT_NE(saved.find("\r\nFarbe_DOS=15\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\nFarbe_Moni_Default=15\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\nFarbe_Pausiere=62\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\nBeep=false\r\n"), std::string::npos) << "the rest of the file was read";
}

// A termination request that arrives during the start-up (here already waiting when the
// program starts) ends it in order before any link is sought, although the settings file
// is a FIFO that nobody writes and the source would run for ever.
TEST(SettingsFileFault, ATerminationRequestDuringTheStartIsHonoured) {
  TempDir work;
  const std::string ini = work / "Moni.Ini";
  ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0);
  ProcessSpec spec{{Quelwick(), "--source", "demo"}, work.Path(), {{"QUELWICK_PIPE_DIR", work / "pipes"}}, ""};
  spec.terminationPending = true;
  const ProcessResult run = RunProcess(spec);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("Kann Moni.Ini nicht lesen: keine gewöhnliche Datei\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Quelle: demo"), std::string::npos) << "no link is sought after the request";
  EXPECT_EQ(run.output.substr(run.output.size() - 24), "Quelwick 25.7.96 970328\n") << "the end hooks ran";
  EXPECT_EQ(Describe(ini), "fifo");
}

}  // namespace
}  // namespace qw::test
