// Switching the spies on while the monitor runs, in a real terminal: a connection that
// was already being followed gets its spy file at its next flush, with the header and
// opening line of the frame that opened it, and nothing is reported as a fault.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ax25/Ax25Frame.h"
#include "testsupport/Ax25FrameSpec.h"
#include "testsupport/CaptureFile.h"
#include "testsupport/Process.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tmux.h"

namespace qw::test {
namespace {

Bytes IFrame(std::uint8_t ns, std::string_view info) {
  const Ax25Frame frame = Build({.source = "DK5ZB",
                                 .destination = "DB0QWK",
                                 .type = Ax25FrameType::I,
                                 .nr = 0,
                                 .ns = ns,
                                 .pid = 0xF0,
                                 .info = info});
  std::array<std::uint8_t, 600> buffer{};
  const std::size_t length = EncodeAx25Frame(frame, buffer);
  return Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
}

TEST(SpySwitch, SpiesSwitchedOnGiveTheConnectionsAlreadyFollowedTheirFiles) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TempDir work;
  std::vector<Bytes> frames;
  const std::array<std::string, 8> texts = {"f0\r", "f1\r", "f2\r", "f3\r", "f4\r", "f5\r", "f6\r", "f7\r"};
  for (std::uint8_t ns = 0; ns < 8; ++ns) frames.push_back(IFrame(ns, texts[ns]));
  frames.push_back(IFrame(0, "g0\r"));
  WriteAx25Capture(work / "session.pcap", frames);

  Tmux tmux(work.Path());
  ASSERT_TRUE(tmux.Start(BinDir() + "/quelwick --source pcap:session.pcap --rate 4"));
  // The spy is open (followed with Spy off) once the first frame is shown; S then.
  ASSERT_TRUE(tmux.ScreenShows("S=Spy(aus,1)")) << tmux.Screen();
  tmux.Keys("S");
  ASSERT_TRUE(tmux.ScreenShows("S=Spy(AN,1)")) << tmux.Screen();
  ASSERT_TRUE(tmux.ScreenShows(" Quelle beendet nach 9 Rahmen")) << tmux.Screen();

  // The ninth frame flushed the eight before it into the file made then (written out
  // within a second: the spy files are buffered).
  const std::vector<std::string> spies = ListNames(work / "SPY");
  ASSERT_EQ(spies.size(), 1u);
  const std::string spy = "SPY/" + spies[0];
  const std::string flushed = " ========\r\n\r\nf0\rf1\rf2\rf3\rf4\rf5\rf6\rf7\r";
  ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(work / spy).find(flushed) != std::string::npos; }))
      << ReadFileBytes(work / spy);
  const std::string file = ReadFileBytes(work / spy);
  ASSERT_EQ(file.rfind("From: DK5ZB\r\nTo: DB0QWK\r\nDate: ", 0), 0u) << file;
  EXPECT_NE(file.find("\r\n\r\n======== DK5ZB\xAF"
                      "DB0QWK () - "),
            std::string::npos)
      << file;
  EXPECT_NE(ReadFileBytes(work / "SPY_IDX.HTM").find(spy), std::string::npos);
  EXPECT_EQ(tmux.Screen().find("Kann SPY"), std::string::npos) << tmux.Screen();
  ASSERT_TRUE(tmux.EndsWithEsc()) << tmux.Screen();
  EXPECT_NE(ReadFileBytes(work / spy).find("f7\rg0\r"), std::string::npos);
}

}  // namespace
}  // namespace qw::test
