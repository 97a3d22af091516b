#pragma once
// A key source for tests: delivers the bytes it was given, in order. When `endWhenEmpty`
// is set it reports Ended() once they are used up (like the end of stdin in line mode).
// Push() may be called from another thread while a reader waits in ReadKey.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>

#include "platform/Keyboard.h"

namespace qw {

class ScriptedKeySource : public KeySource {
 public:
  explicit ScriptedKeySource(std::string_view keys = {}, bool endWhenEmpty = false) : endWhenEmpty_(endWhenEmpty) {
    Push(keys);
  }

  void Push(std::string_view keys) {
    {
      std::lock_guard lock(mutex_);
      for (char c : keys) keys_.push_back(static_cast<std::uint8_t>(c));
    }
    ready_.notify_all();
  }
  // An extended key: 0 and its scan code.
  void PushExtended(std::uint8_t scanCode) {
    const char bytes[2] = {0, static_cast<char>(scanCode)};
    Push(std::string_view(bytes, 2));
  }
  void SetEndWhenEmpty(bool end) {
    {
      std::lock_guard lock(mutex_);
      endWhenEmpty_ = end;
    }
    ready_.notify_all();
  }

  bool KeyWaiting() override {
    std::lock_guard lock(mutex_);
    return !keys_.empty();
  }
  // Waits (on a condition, not a sleep) up to `timeoutMs`; a negative timeout waits until
  // a key comes or the script has ended.
  int ReadKey(int timeoutMs) override {
    std::unique_lock lock(mutex_);
    auto ready = [this] { return !keys_.empty() || endWhenEmpty_; };
    if (timeoutMs < 0)
      ready_.wait(lock, ready);
    else
      ready_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    if (keys_.empty()) return -1;
    int key = keys_.front();
    keys_.pop_front();
    ++consumed_;
    return key;
  }
  bool Ended() const override {
    std::lock_guard lock(mutex_);
    return endWhenEmpty_ && keys_.empty();
  }
  // Bytes delivered so far.
  int Consumed() const {
    std::lock_guard lock(mutex_);
    return consumed_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::uint8_t> keys_;
  bool endWhenEmpty_;
  int consumed_ = 0;
};

}  // namespace qw
