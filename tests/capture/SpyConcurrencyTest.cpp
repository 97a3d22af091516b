// The table takes no lock of its own: the monitor lock, held by the reader for each
// frame and by the main thread for each key command, keeps the two apart. Run under
// ThreadSanitizer this shows that holding it is all the table needs.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "CaptureRig.h"
#include "ui/MonitorLock.h"

namespace qw {
namespace {

class SpyConcurrencyTest : public CaptureRig {
 protected:
  SpyConcurrencyTest() : CaptureRig(10) {}
  MonitorLock lock;
};

TEST_F(SpyConcurrencyTest, ReaderCapturesWhileTheMainThreadClosesAndLists) {
  constexpr int kFrames = 1500;
  std::atomic<int> captured{0};
  std::thread reader([&] {
    for (int i = 0; i < kFrames; ++i) {
      // Sixteen pairs in a table of ten: spies open and close all the time.
      const FrameRecord record = IFrame("CALL" + std::to_string(i % 16), "DEST", i % 8);
      const std::string info = "frame " + std::to_string(i) + "\r";
      MonitorLock::Guard hold(lock);
      table->CaptureFrame(record, ByteView(info.data(), info.size()));
      captured.store(i + 1);
    }
  });
  int rounds = 0;
  while (captured.load() < kFrames || rounds < 3) {
    MonitorLock::Guard hold(lock);
    switch (rounds++ % 3) {
      case 0: table->CloseAllSpies(); break;
      case 1: table->WriteSpyStatistics(console.Out()); break;
      default:
        for (int slot = 1; slot <= table->SpySlotCount(); ++slot) table->WriteSpyLine(console.Out(), slot);
        break;
    }
  }
  reader.join();
  MonitorLock::Guard hold(lock);
  table->CloseAllSpies();
  EXPECT_EQ(table->OpenSpyCount(), 0);
  EXPECT_EQ(table->CurrentOpenKey(), 0);
  for (int slot = 1; slot <= table->SpySlotCount(); ++slot) EXPECT_FALSE(table->SpyInUse(slot));
}

}  // namespace
}  // namespace qw
