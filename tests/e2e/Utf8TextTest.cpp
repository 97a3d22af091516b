// Received text that is valid UTF-8, through the program: shown as its characters in a
// real terminal (tmux) and in line mode, wide characters in two columns, and as the
// original showed it (every byte a CP850 character) with ShowUTF8 off.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "testsupport/CaptureFile.h"
#include "testsupport/Process.h"
#include "testsupport/RawAx25Frame.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tmux.h"

namespace qw::test {
namespace {

const std::string kGerman = "Grüße aus Kiel";
const std::string kPolish = "Zażółć gęślą jaźń";
const std::string kWide = "CQ 中文 😀 Привет";

void WriteTexts(const TempDir& work) {
  WriteAx25Capture(work / "utf8.pcap",
                   {RawFrame("DL1KI", "CQ", {}, kGerman + "\r"), RawFrame("SP3ABC", "CQ", {}, kPolish + "\r"),
                    RawFrame("BG1XYZ", "CQ", {}, kWide + "\r")});
}

TEST(Utf8Text, TerminalShowsTheCharacters) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TempDir work;
  WriteTexts(work);
  Tmux tmux(work.Path());
  ASSERT_TRUE(tmux.Start(BinDir() + "/quelwick --source pcap:utf8.pcap"));
  ASSERT_TRUE(tmux.ScreenShows(" Quelle beendet nach 3 Rahmen")) << tmux.Screen();
  const std::string screen = tmux.Screen();
  EXPECT_NE(screen.find("\n" + kGerman + "■"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\n" + kPolish + "■"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\n" + kWide + "■"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("├"), std::string::npos) << screen;
  ASSERT_TRUE(tmux.EndsWithEsc()) << tmux.Screen();
  // The final screen, printed after the end, keeps them.
  EXPECT_NE(tmux.Screen().find(kWide), std::string::npos) << tmux.Screen();
}

TEST(Utf8Text, LineModeShowsTheCharactersAndShowUtf8OffTheBytes) {
  TempDir work;
  WriteTexts(work);
  const ProcessResult shown =
      RunProcess({{BinDir() + "/quelwick", "--source", "pcap:" + work / "utf8.pcap"}, work.Path(), {}, ""});
  ASSERT_EQ(shown.exitCode, 0) << shown.errors;
  for (const std::string& text : {kGerman, kPolish, kWide})
    EXPECT_NE(shown.output.find("\n" + text + "■\n"), std::string::npos) << shown.output;

  std::ofstream(work / "Moni.Ini", std::ios::binary) << "ShowUTF8=false\r\n";
  const ProcessResult seed =
      RunProcess({{BinDir() + "/quelwick", "--source", "pcap:" + work / "utf8.pcap"}, work.Path(), {}, ""});
  ASSERT_EQ(seed.exitCode, 0) << seed.errors;
  EXPECT_NE(seed.output.find("\nGr├╝├ƒe aus Kiel■\n"), std::string::npos) << seed.output;
  EXPECT_EQ(seed.output.find(kGerman), std::string::npos) << seed.output;
}

}  // namespace
}  // namespace qw::test
