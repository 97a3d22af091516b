#include "link/ReaderThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "link/PipeError.h"
#include "testsupport/Eventually.h"

namespace qw {
namespace {

class MessageStatus : public StatusDisplay {
 public:
  void DrawStatus() override {}
  void ShowPauseMessage(std::string_view message) override { messages.emplace_back(message); }
  std::vector<std::string> messages;
};

// A reader that goes while its thread still waits in a read ends that read and the
// thread before its members go.
TEST(ReaderThreadTest, GoingStopsAndJoinsAThreadThatStillWaits) {
  ExitRequest exit;
  std::atomic<bool> unblocked{false};
  std::atomic<bool> running{false};
  std::atomic<bool> bodyEnded{false};
  {
    ReaderThread thread(exit, [&] { unblocked = true; });
    ASSERT_TRUE(thread.Start([&] {
      running = true;
      while (!unblocked.load()) std::this_thread::yield();  // a read only the unblock ends
      bodyEnded = true;
    }));
    ASSERT_TRUE(Eventually([&] { return running.load(); }));
  }
  EXPECT_TRUE(unblocked.load());
  EXPECT_TRUE(bodyEnded.load());
}

// A failed read is noted always; its message is shown unless a stop ended the read.
TEST(ReaderThreadTest, AFailureShowsThePipeErrorUnlessAStopEndedTheRead) {
  struct Case {
    OsCode code;
    bool stopFirst;
    bool shown;
  };
  for (const Case c : {Case{kErrorPipeNotConnected, false, true}, Case{kErrorPipeNotConnected, true, false},
                       Case{kPipeStopped, false, false}}) {
    ExitRequest exit;
    ReaderThread thread(exit, [] {});
    MessageStatus status;
    if (c.stopFirst) thread.Stop();
    thread.Fail(status, c.code);
    EXPECT_TRUE(thread.Failed());
    const std::vector<std::string> expected =
        c.shown ? std::vector<std::string>{std::string(PipeErrorMessage(c.code).View())} : std::vector<std::string>{};
    EXPECT_EQ(status.messages, expected) << "code " << c.code << (c.stopFirst ? " after Stop" : "");
  }
}

}  // namespace
}  // namespace qw
