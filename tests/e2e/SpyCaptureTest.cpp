// Spy files through the real program: quelwick --source pcap: with Spy on, in line
// mode, writes each pair's traffic reordered by N(S), on modulo-8 links and on
// modulo-128 links set up with SABME alike, and closing at the end writes the frames
// still held in the order they were heard, then the gap lines.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ax25/Ax25Frame.h"
#include "testsupport/Ax25FrameSpec.h"
#include "testsupport/CaptureFile.h"
#include "testsupport/Process.h"
#include "testsupport/RawAx25Frame.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

Bytes Encode(const FrameSpec& spec) {
  const Ax25Frame frame = Build(spec);
  std::array<std::uint8_t, 600> buffer{};
  const std::size_t length = EncodeAx25Frame(frame, buffer);
  EXPECT_GT(length, 0u);
  return Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
}

FrameSpec IFrame(std::string_view from, std::string_view to, bool modulo128, std::uint8_t nr, std::uint8_t ns,
                 std::string_view info) {
  return {.source = from,
          .destination = to,
          .type = Ax25FrameType::I,
          .modulo128 = modulo128,
          .nr = nr,
          .ns = ns,
          .pid = 0xF0,
          .info = info};
}

std::string Gap(const std::string& call) {
  return "\r\n-->??"
         "? " +
         call +
         " ??"
         "?>--\r\n";
}

// The spy files by the call that opened them, each from the end of its opening block.
std::map<std::string, std::string> SpyTraffic(const std::string& work) {
  std::map<std::string, std::string> traffic;
  for (const auto& entry : std::filesystem::directory_iterator(work + "/SPY")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = file.substr(6, file.find("\r\n") - 6);  // "From: CALL"
    const std::string opened = " ========\r\n\r\n";
    traffic[from] = file.substr(file.find(opened) + opened.size());
  }
  return traffic;
}

TEST(SpyCapture, ModuloEightAndModulo128LinksAndTheClosingOrder) {
  std::vector<Bytes> frames;
  // A modulo-128 link: SABME and UA, then I frames N(R)/N(S) 12/40, 12/41, 13/42, 13/43.
  frames.push_back(
      Encode({.source = "DL1ABC", .destination = "DB0XYZ", .type = Ax25FrameType::SABME, .pollFinal = true}));
  frames.push_back(Encode({.source = "DB0XYZ",
                           .destination = "DL1ABC",
                           .type = Ax25FrameType::UA,
                           .role = Ax25Role::Response,
                           .pollFinal = true}));
  frames.push_back(Encode(IFrame("DL1ABC", "DB0XYZ", true, 12, 40, "a\r")));
  frames.push_back(Encode(IFrame("DL1ABC", "DB0XYZ", true, 12, 41, "b\r")));
  frames.push_back(Encode(IFrame("DL1ABC", "DB0XYZ", true, 13, 42, "c\r")));
  frames.push_back(Encode(IFrame("DL1ABC", "DB0XYZ", true, 13, 43, "d\r")));
  // A modulo-8 link with a repeat and a frame heard late: N(S) 0, 2, 1, 1.
  frames.push_back(Encode(IFrame("DK5ZB", "DB0QWK", false, 0, 0, "x\r")));
  frames.push_back(Encode(IFrame("DK5ZB", "DB0QWK", false, 0, 2, "z\r")));
  frames.push_back(Encode(IFrame("DK5ZB", "DB0QWK", false, 0, 1, "y\r")));
  frames.push_back(Encode(IFrame("DK5ZB", "DB0QWK", false, 0, 1, "y\r")));
  // Three different UI frames: the second flushes the first into the file.
  for (const char* text : {"U1\r", "U2\r", "U3\r"}) frames.push_back(RawFrame("DL2UI", "DST", {}, text));
  // I frames 0..7, none flushed before the end.
  const std::array<std::string, 8> texts = {"0", "1", "2", "3", "4", "5", "6", "7"};
  for (std::uint8_t ns = 0; ns < 8; ++ns) frames.push_back(Encode(IFrame("DL3IF", "DST", false, 0, ns, texts[ns])));

  TempDir work;
  WriteAx25Capture(work / "in.pcap", frames);
  std::ofstream(work / "Moni.Ini", std::ios::binary) << "Spy=true\r\n";
  ProcessResult run =
      RunProcess({{BinDir() + "/quelwick", "--source", "pcap:" + work / "in.pcap"}, work.Path(), {}, ""});
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.output.find("DL1ABC»DB0XYZ I12,40^ Text"), std::string::npos) << run.output;

  const std::map<std::string, std::string> traffic = SpyTraffic(work.Path());
  ASSERT_EQ(traffic.size(), 4u);
  std::string expected = "a\rb\rc\rd\r";
  for (int i = 0; i < 4; ++i) expected += Gap("DL1ABC");
  EXPECT_EQ(traffic.at("DL1ABC"), expected);
  expected = "x\ry\rz\r";
  for (int i = 0; i < 5; ++i) expected += Gap("DK5ZB");
  EXPECT_EQ(traffic.at("DK5ZB"), expected);
  expected = "U1\rU2\rU3\r";
  for (int i = 0; i < 6; ++i) expected += Gap("DL2UI");
  EXPECT_EQ(traffic.at("DL2UI"), expected);
  EXPECT_EQ(traffic.at("DL3IF"), "01234567");
}

}  // namespace
}  // namespace qw::test
