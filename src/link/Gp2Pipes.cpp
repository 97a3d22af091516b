#include "link/Gp2Pipes.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/ThreadStart.h"

namespace qw {
namespace {

constexpr std::chrono::milliseconds kWatchLook{100};

OsCode OpenPipe(PipeClient& pipe, std::string_view name, std::string_view pipeDir) {
  return pipeDir.empty() ? pipe.Open(name) : pipe.Open(name, pipeDir);
}

// Gives the greeting reads up, from a thread of its own, when the deadline has passed or
// `giveUp` says so: it shuts the pipes down, which ends a waiting read. Finish tells
// whether it did; from then on it does nothing more.
class GreetingWatch {
 public:
  GreetingWatch(Gp2Pipes& pipes, std::chrono::milliseconds deadline, const std::function<bool()>& giveUp)
      : pipes_(pipes), giveUp_(giveUp), end_(std::chrono::steady_clock::now() + deadline) {
    // Without the watch the reads wait as long as the server lets them.
    StartThread(thread_, [this] { Watch(); });
  }
  ~GreetingWatch() { Finish(); }
  GreetingWatch(const GreetingWatch&) = delete;
  GreetingWatch& operator=(const GreetingWatch&) = delete;

  // Ends the watch: 0 when it did not intervene, else the code the reads are to fail with.
  OsCode Finish() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    return fired_;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> hold(mutex_);
    while (!done_) {
      const auto now = std::chrono::steady_clock::now();
      OsCode reason = kNoError;
      if (now >= end_)
        reason = kErrorTimeout;
      else if (giveUp_ && giveUp_())
        reason = kPipeStopped;
      if (reason != kNoError) {
        // Under the lock: a Finish that comes later sees the reason, so reads that
        // completed just before the shutdown still count as failed.
        fired_ = reason;
        pipes_.Shutdown();
        return;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - now);
      wake_.wait_for(hold, left < kWatchLook ? left : kWatchLook);
    }
  }

  Gp2Pipes& pipes_;
  const std::function<bool()>& giveUp_;
  const std::chrono::steady_clock::time_point end_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  OsCode fired_ = kNoError;
  std::thread thread_;
};

}  // namespace

bool OpenGp2Pipes(Gp2Pipes& pipes, std::string_view pipeDir) {
  if (OpenPipe(pipes.command, kGp2CommandPipeName, pipeDir) != kNoError) return false;
  if (OpenPipe(pipes.data, kGp2DataPipeName, pipeDir) != kNoError) {
    pipes.command.Close();
    return false;
  }
  return true;
}

Greeting ReadGreeting(PipeClient& pipe) {
  Greeting greeting;
  for (;;) {
    std::uint8_t byte = 0;
    const OsCode code = pipe.ReadByte(byte);
    if (code == kErrorMoreData) {
      greeting.variant = Gp2Variant::Messages;
    } else if (code != kNoError) {
      // The pipe ended (or failed) before the greeting did.
      greeting.code = code;
      return greeting;
    }
    if (byte == kGreetingEnd) return greeting;
    greeting.text.AppendByte(byte);
  }
}

Gp2Greetings ReadGp2Greetings(Gp2Pipes& pipes, std::chrono::milliseconds deadline,
                              const std::function<bool()>& giveUp) {
  Gp2Greetings greetings;
  GreetingWatch watch(pipes, deadline, giveUp);
  const Greeting data = ReadGreeting(pipes.data);
  greetings.data = data.text;
  greetings.code = data.code;
  if (greetings.code == kNoError) {
    const Greeting command = ReadGreeting(pipes.command);
    greetings.command = command.text;
    greetings.variant = command.variant;
    greetings.code = command.code;
  }
  if (const OsCode fired = watch.Finish(); fired != kNoError) greetings.code = fired;
  if (greetings.code != kNoError) pipes.Shutdown();
  return greetings;
}

}  // namespace qw
