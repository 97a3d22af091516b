// The demo scene's PACSAT broadcasts played through the frame pipeline into a broadcast
// reception and the archive in a temporary directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/BidStore.h"
#include "archive/BroadcastReception.h"
#include "archive/MessageStore.h"
#include "ax25/RawFrame.h"
#include "decode/FrameRecord.h"
#include "demo/DemoScene.h"
#include "link/FrameConsumer.h"
#include "link/FramePipeline.h"
#include "link/PidCounters.h"
#include "link/ReplayRecorder.h"
#include "platform/Cp850.h"
#include "settings/Settings.h"
#include "testsupport/CountingStatus.h"
#include "testsupport/LocalReception.h"
#include "testsupport/MemoryConsole.h"
#include "testsupport/PipelineRig.h"
#include "testsupport/RecordingSpeaker.h"
#include "testsupport/TempDir.h"
#include "ui/ExitRequest.h"
#include "ui/MonitorLock.h"
#include "ui/ProgramIdentity.h"
#include "ui/StatusDisplay.h"

namespace qw {
namespace {

class ToReception : public FrameConsumer {
 public:
  explicit ToReception(BroadcastReception& reception) : reception_(reception) {}
  void ReceiveBroadcastFrame(const FrameRecord& record, ByteView info) override {
    reception_.ReceiveBroadcastFrame(record, info);
  }

 private:
  BroadcastReception& reception_;
};

class DemoPacsatTest : public ::testing::Test, protected test::PipelineRig {
 protected:
  DemoPacsatTest() : PipelineRig(50) {
    pipeline.SetConsumer(&consumer);
    const DemoScript scene = BuildDemoScene();
    for (const DemoScript::Entry& entry : scene.Entries()) {
      if (RawToFrameRecord(ByteView(entry.raw.data(), entry.raw.size()), entry.modulo128, LocalReception(LocalTime{}),
                           record) != Ax25DecodeResult::Ok)
        continue;
      pipeline.ProcessFrame(record);
    }
    lines = console.MonitorLines();
  }

  bool Shown(std::string_view piece) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(piece) != l.npos; });
  }
  std::vector<std::string> Messages(const std::string& board) const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(dir / board, ignored))
      if (e.path().extension() == ".Txt") names.push_back(test::ReadFileBytes(e.path().string()));
    return names;
  }

  test::TempDir dir;
  CountingStatus status;
  ProgramIdentity identity = ProgramIdentity::Make("Quelwick", "25.7.96");
  BidStore bids{console.Out(), dir.Path()};
  MessageStore store{settings, status, identity, bids, dir.Path()};
  BroadcastReception reception{settings, store, status, dir.Path()};
  ToReception consumer{reception};
  std::vector<std::string> lines;
};

TEST_F(DemoPacsatTest, BothBroadcastFilesAreStoredAsMessages) {
  EXPECT_EQ(reception.BcFilesStored(), 2);
  EXPECT_EQ(reception.BcFramesReceived(), 4 + 2) << "every broadcast frame but the damaged one";
  const std::vector<std::string> amsat = Messages("BBS/AMSAT");
  ASSERT_EQ(amsat.size(), 1u);
  EXPECT_NE(amsat[0].find("Subject: Keplerdaten KW 12 \r\n"), std::string::npos);
  EXPECT_NE(amsat[0].find("Distribution: WW\r\n"), std::string::npos);
  EXPECT_NE(amsat[0].find("Path: DB0QWK-5!"), std::string::npos);
  EXPECT_NE(amsat[0].find("73 de DL1QW\r"), std::string::npos);
  const std::vector<std::string> all = Messages("BBS/ALL");
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NE(all[0].find("Öffnungszeiten"_cp), std::string::npos);
  EXPECT_NE(all[0].find("Distribution: DL\r\n"), std::string::npos) << "the keywords stand in for the distribution";
  EXPECT_NE(all[0].find("Path: DB0QWK-5!"), std::string::npos) << "the sender of the last piece";
  // Nothing of the receptions is left behind.
  for (const auto& e : std::filesystem::directory_iterator(dir / "BBS"))
    EXPECT_FALSE(e.path().extension() == ".$DT" || e.path().extension() == ".$WR") << e.path();
}

TEST_F(DemoPacsatTest, TheDisplayShowsEachCaseOfTheScene) {
  EXPECT_TRUE(Shown(" FEHLER FRAME CRC "));
  EXPECT_TRUE(Shown("ID:00003E81 offset:320 Len:121  LAST"));
  EXPECT_TRUE(Shown("░░DateiInfo░░ ID:00003E81 Länge:137/441  AMSAT @ WW  DL1QW  $16001_DB0QWK"_cp));
  EXPECT_TRUE(Shown("  \"Keplerdaten KW 12 \""));
  EXPECT_TRUE(Shown("░░DateiInfo░░ ID:00003E82"_cp));
  EXPECT_TRUE(Shown("[Fortsetzung folgt]")) << "the long header continues in the next piece";
  EXPECT_TRUE(Shown("DL2ABC»QST-1 UI^-pidConv BC-PacSat"_cp)) << "the PID F0 frame to QST-1 is converted";
  EXPECT_TRUE(Shown("ID:00003E82 offset:160 Len:142  LAST"));
}

}  // namespace
}  // namespace qw
