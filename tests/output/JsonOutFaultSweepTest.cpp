// The JSON Lines file (--json-out) with every write, and the close, made to fail one at
// a time while the demo scene's frames are logged: what was written before the failure
// stays in the file as whole lines, and the user is told. (The writer gathers lines on
// a thread of its own; the test waits for each frame's write before it logs the next,
// so that every frame is one write and the n-th write is the n-th frame's.)

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "ax25/RawFrame.h"
#include "decode/FrameLayers.h"
#include "demo/DemoScene.h"
#include "events/EventBus.h"
#include "events/FramePublisher.h"
#include "output/MachineOutput.h"
#include "testsupport/NthFaultCalls.h"
#include "testsupport/TempDir.h"

namespace qw {
namespace {

using test::NthFaultCalls;

struct Logged {
  FrameRecord record;
  FrameLayers layers;
};

std::vector<Logged> SceneFrames() {
  std::vector<Logged> frames;
  const ReceptionTime time = ReceptionTime(std::chrono::seconds(1797921588));
  const DemoScript scene = BuildDemoScene();
  for (const DemoScript::Entry& entry : scene.Entries()) {
    Logged frame;
    if (RawToFrameRecord(ByteView(entry.raw.data(), entry.raw.size()), entry.modulo128, time, frame.record) !=
        Ax25DecodeResult::Ok)
      continue;
    if (frame.record.pid >= 0)
      DecodeLayers(static_cast<std::uint8_t>(frame.record.pid), frame.record.Info(), frame.layers);
    frames.push_back(frame);
  }
  return frames;
}

// The calls of NthFaultCalls, with each write told to the test's thread.
class WatchedCalls : public NthFaultCalls {
 public:
  using NthFaultCalls::NthFaultCalls;

  ssize_t Write(int fd, const void* data, std::size_t count) override {
    const ssize_t result = NthFaultCalls::Write(fd, data, count);
    {
      std::lock_guard lock(mutex_);
      ++writes_;
      failed_ = failed_ || result < 0;
    }
    wrote_.notify_all();
    return result;
  }

  // Waits (a generous deadline) until `count` writes were made or one failed; after a
  // failure no more come.
  void AwaitWrites(int count) {
    std::unique_lock lock(mutex_);
    wrote_.wait_for(lock, std::chrono::seconds(30), [&] { return writes_ >= count || failed_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable wrote_;
  int writes_ = 0;
  bool failed_ = false;
};

struct Output {
  std::string file;
  std::vector<std::string> notices;
};

// The notices of the event stream, kept.
class NoticeList : public EventSubscriber {
 public:
  explicit NoticeList(std::vector<std::string>& lines) : lines_(lines) {}
  void OnNotice(const NoticeEvent& event) override { lines_.emplace_back(event.line); }

 private:
  std::vector<std::string>& lines_;
};

// Each frame's layers, decoded beforehand.
class Decoded : public LayerDecoder {
 public:
  void DecodeInto(const FrameRecord&, FrameLayers& layers) override { layers = *next; }
  const FrameLayers* next = nullptr;
};

Output LogAll(const std::vector<Logged>& frames, WatchedCalls& calls) {
  test::TempDir dir;
  const std::string path = dir / "frames.jsonl";
  Output run;
  {
    EventBus events;
    NoticeList notices(run.notices);
    events.Subscribe(notices);
    Decoded decoded;
    FramePublisher publisher(events, decoded);
    MachineOutput output(events, "dl1qw-pi", calls);
    std::string error;
    EXPECT_TRUE(output.OpenJson(path, error)) << error;
    output.Subscribe();
    for (std::size_t i = 0; i < frames.size(); ++i) {
      decoded.next = &frames[i].layers;
      publisher.PublishParsed(frames[i].record);
      calls.AwaitWrites(static_cast<int>(i) + 1);
    }
    output.Finish();
    events.PublishNotices();
  }
  run.file = test::ReadFileBytes(path);
  return run;
}

class JsonOutFaultSweep : public ::testing::Test {
 protected:
  static constexpr std::size_t kFrames = 30;

  void SetUp() override {
    frames_ = SceneFrames();
    // The first few dozen are enough: each run waits for every write, and the writer
    // rests a little after each.
    ASSERT_GT(frames_.size(), kFrames);
    frames_.resize(kFrames);
    WatchedCalls counting;
    clean_ = LogAll(frames_, counting);
    ASSERT_EQ(clean_.notices, std::vector<std::string>{});
    ASSERT_FALSE(clean_.file.empty());
    writes_ = counting.Count(NthFaultCalls::Kind::Write);
    ASSERT_EQ(writes_, static_cast<int>(frames_.size()));
    ASSERT_EQ(counting.Count(NthFaultCalls::Kind::Close), 1);
  }

  void RunWithFault(NthFaultCalls::Kind kind, int n, int error) {
    SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(kind) << ", call " << n);
    WatchedCalls calls(kind, n, error);
    const Output run = LogAll(frames_, calls);
    ASSERT_TRUE(calls.Failed());
    // The lines of the frames before, whole, as a run without faults wrote them.
    const std::size_t before = kind == NthFaultCalls::Kind::Write ? static_cast<std::size_t>(n - 1) : frames_.size();
    std::size_t end = 0;
    for (std::size_t line = 0; line < before; ++line) end = clean_.file.find('\n', end) + 1;
    EXPECT_EQ(run.file, clean_.file.substr(0, end));
    ASSERT_FALSE(run.notices.empty());
    EXPECT_NE(run.notices.front().find("JSON output "), std::string::npos) << run.notices.front();
    EXPECT_NE(run.notices.front().find(std::strerror(error)), std::string::npos) << run.notices.front();
  }

  std::vector<Logged> frames_;
  Output clean_;
  int writes_ = 0;
};

TEST_F(JsonOutFaultSweep, EveryWriteFails) {
  for (int n = 1; n <= writes_ && !HasFatalFailure(); ++n)
    RunWithFault(NthFaultCalls::Kind::Write, n, n % 2 == 0 ? ENOSPC : EIO);
}

TEST_F(JsonOutFaultSweep, TheCloseFails) { RunWithFault(NthFaultCalls::Kind::Close, 1, EIO); }

TEST(JsonOut, AFileThatCannotBeOpenedSaysWhy) {
  struct Refusing : Syscalls {
    int Open(const char*, int, mode_t) override { return -EACCES; }
  } calls;
  EventBus events;
  MachineOutput output(events, "dl1qw-pi", calls);
  std::string error;
  EXPECT_FALSE(output.OpenJson("/nowhere/frames.jsonl", error));
  EXPECT_EQ(error, "cannot open the JSON output /nowhere/frames.jsonl: " + std::string(std::strerror(EACCES)));
}

}  // namespace
}  // namespace qw
