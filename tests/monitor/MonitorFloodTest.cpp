// The whole monitor under a frame flood while keys are pressed and the status area is
// redrawn: the run ends in order on Esc, every key is handled, and (in the TSan build)
// the two threads never race.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "demo/DemoSource.h"
#include "monitor/Monitor.h"
#include "platform/ConsoleBackend.h"
#include "sources/SourceReader.h"
#include "testsupport/Process.h"
#include "testsupport/RecordingSpeaker.h"
#include "testsupport/ScriptedKeySource.h"
#include "testsupport/TempDir.h"

namespace qw {
namespace {

// A terminal that nobody looks at: the grid is the screen, keys come from the script.
class FakeTerminal : public ConsoleBackend {
 public:
  int Rows() const override { return 25; }
  bool Interactive() const override { return true; }
  void MessageLine(std::string_view) override {}
  void Render(const Vio&) override { ++renders; }
  // The first cells of the status area's second row, as drawn at once (after a key).
  void RenderNow(const Vio& vio) override {
    std::string row;
    for (int c = 1; c <= 12; ++c) row += static_cast<char>(vio.At(23, c).ch);
    std::lock_guard<std::mutex> hold(mutex);
    drawnAtOnce.push_back(row);
  }
  std::vector<std::string> DrawnAtOnce() {
    std::lock_guard<std::mutex> hold(mutex);
    return drawnAtOnce;
  }
  void Finish(const Vio&) override { finished = true; }
  KeySource& Keys() override { return keys; }
  Speaker& Sound() override { return speaker; }

  ScriptedKeySource keys;
  RecordingSpeaker speaker;
  std::atomic<int> renders{0};
  bool finished = false;
  std::mutex mutex;
  std::vector<std::string> drawnAtOnce;
};

// The demo scene as fast as it goes, looping, counting what it hands on.
class FloodSource : public FrameSource {
 public:
  Result Next(FrameRecord& frame) override {
    Result result = demo_.Next(frame);
    if (result == Result::Frame) ++delivered;
    return result;
  }
  void Stop() override { demo_.Stop(); }
  static inline std::atomic<long> delivered{0};

 private:
  DemoSource demo_{0, true};
};

class InTempDir {
 public:
  explicit InTempDir(const std::string& path) {
    char here[4096];
    old_ = getcwd(here, sizeof here) ? here : ".";
    EXPECT_EQ(chdir(path.c_str()), 0);
  }
  ~InTempDir() { EXPECT_EQ(chdir(old_.c_str()), 0); }

 private:
  std::string old_;
};

TEST(MonitorFlood, KeysAndStatusRedrawsDuringAFloodEndInOrder) {
  test::TempDir work;
  InTempDir inWork(work.Path());
  FakeTerminal terminal;
  Monitor monitor(terminal);
  MonitorOptions options;
  options.sources.push_back({[](const LinkReaderContext& context) -> std::unique_ptr<LinkReader> {
                               return std::make_unique<SourceReader>(std::make_unique<FloodSource>(), context);
                             },
                             "flood"});
  FloodSource::delivered = 0;

  std::thread presser([&] {
    // Wait until frames flow, then press keys that redraw the status area, change
    // settings the reader reads for every frame, switch the spies, the mail capture and
    // the replay file on and off under the reader's feet (S closes every spy from the
    // main thread), and move the spy cursor. An extended key is its two bytes.
    test::WaitFor([] { return FloodSource::delivered > 200; });
    const std::string_view keys[] = {"S",
                                     "M",
                                     "\t",
                                     "\t",
                                     "\t",
                                     "\t",
                                     "A",
                                     "A",
                                     "F",
                                     "F",
                                     "T",
                                     "T",
                                     "B",
                                     "B",
                                     "J",
                                     "J",
                                     "\t",
                                     "\t",
                                     "Q",
                                     "P",
                                     "P",
                                     "P",
                                     std::string_view("\0\x48", 2),
                                     std::string_view("\0\x50", 2),
                                     std::string_view("\0\x4F", 2),
                                     "S",
                                     "S"};
    for (std::string_view key : keys) {
      terminal.keys.Push(key);
      test::WaitFor([&] { return terminal.keys.Consumed() > 0 && !terminal.keys.KeyWaiting(); });
    }
    long before = FloodSource::delivered;
    test::WaitFor([&] { return FloodSource::delivered > before + 200; });
    terminal.keys.Push("\x1b");
  });
  int code = monitor.Main(options);
  presser.join();

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(terminal.finished);
  EXPECT_GT(FloodSource::delivered.load(), 400);
  EXPECT_GT(terminal.renders.load(), 0);
  // The settings the keys changed are saved: every toggle was pressed twice but Q.
  std::string ini = test::ReadFileBytes(work / "Moni.Ini");
  EXPECT_NE(ini.find("ShowAX=true\r\n"), std::string::npos);
  EXPECT_NE(ini.find("Beep=false\r\n"), std::string::npos);
  EXPECT_NE(ini.find("Spy=true\r\n"), std::string::npos);
  EXPECT_NE(ini.find("MailSpy=true\r\n"), std::string::npos);
}

// However fast frames come, what a key changes is drawn right after the key is handled,
// not at the next steady redraw (which could come up to a key pause later).
TEST(MonitorFlood, AKeysEffectIsDrawnAtOnce) {
  test::TempDir work;
  InTempDir inWork(work.Path());
  FakeTerminal terminal;
  Monitor monitor(terminal);
  MonitorOptions options;
  options.sources.push_back({[](const LinkReaderContext& context) -> std::unique_ptr<LinkReader> {
                               return std::make_unique<SourceReader>(std::make_unique<FloodSource>(), context);
                             },
                             "flood"});
  FloodSource::delivered = 0;
  std::thread presser([&] {
    test::WaitFor([] { return FloodSource::delivered > 200; });
    // Tab shows status page 2, whose second row begins with the data search.
    terminal.keys.Push("\t");
    test::WaitFor([&] { return !terminal.DrawnAtOnce().empty(); });
    terminal.keys.Push("\x1b");
  });
  EXPECT_EQ(monitor.Main(options), 0);
  presser.join();
  const auto drawn = terminal.DrawnAtOnce();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), "Strg+D=Daten");
}

}  // namespace
}  // namespace qw
