// Several sources read as one (quelwick-feed): every frame of each, with the port of its
// range and its name, the malformed frames too, and the end once every source has ended.

#include "sources/MergedSource.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "monitor/SourceSpec.h"
#include "testsupport/CaptureFile.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

class Malformed : public SourceNotices {
 public:
  void OnSourceNotice(std::string_view) override {}
  void OnMalformed(const MalformedFrame& frame) override {
    seen.push_back(std::string(frame.reason) + " port " + std::to_string(frame.port));
  }
  std::vector<std::string> seen;
};

TEST(MergedSource, EveryFrameOfEverySourceComesWithThePortAndNameOfItsRange) {
  TempDir dir;
  WriteAx25Capture(dir / "a.pcap", {RawFrame("DL1AAA", "CQ", {}, "a1"), RawFrame("DL1AAA", "CQ", {}, "a2")});
  WriteAx25Capture(dir / "b.pcap",
                   {RawFrame("DL2BBB", "CQ", {}, "b1"), Bytes{0x01}, RawFrame("DL2BBB", "CQ", {}, "b2")});
  std::vector<std::unique_ptr<FrameSource>> sources;
  SourcePorts ports;
  std::string error;
  for (const char* path : {"a.pcap", "b.pcap"}) {
    sources.push_back(OpenFrameSource("pcap:" + (dir / path), {0, false}, error));
    ASSERT_TRUE(sources.back()) << error;
  }
  ports.Add("", 1, false);
  ports.Add("70cm", 1, false);
  MergedSource merged(std::move(sources), std::move(ports));
  Malformed malformed;
  merged.SetNotices(&malformed);
  EXPECT_FALSE(merged.Live());
  std::map<std::string, int> frames;
  FrameRecord frame;
  while (merged.Next(frame) == FrameSource::Result::Frame)
    ++frames[std::string(frame.fromCall.View()) + " " + std::string(frame.Header().View().substr(0, 2)) + " " +
             std::string(frame.portName.View())];
  EXPECT_EQ(frames, (std::map<std::string, int>{{"DL1AAA fm ", 2}, {"DL2BBB 2: 70cm", 2}}));
  EXPECT_EQ(malformed.seen, (std::vector<std::string>{"zu kurz port 2"}));
  EXPECT_EQ(merged.Malformed(), 1u);
}

}  // namespace
}  // namespace qw::test
