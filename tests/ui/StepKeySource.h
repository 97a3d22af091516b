#pragma once
// A key source that answers each ReadKey with the next step of its script, at once:
// a byte, or kTimeout for "the time ran out" (so a wait that blinks can be counted
// without waiting). Once the script is used up it has ended. A hook sees every read.

#include <deque>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "platform/Keyboard.h"

namespace qw {

class StepKeySource : public KeySource {
 public:
  static constexpr int kTimeout = -1;

  void Push(std::initializer_list<int> steps) { steps_.insert(steps_.end(), steps); }
  void Push(std::string_view keys) {
    for (char c : keys) steps_.push_back(static_cast<unsigned char>(c));
  }
  void OnRead(std::function<void()> hook) { hook_ = std::move(hook); }

  bool KeyWaiting() override { return !steps_.empty() && steps_.front() >= 0; }
  int ReadKey(int /*timeoutMs*/) override {
    ++reads_;
    if (hook_) hook_();
    if (steps_.empty()) return -1;
    int step = steps_.front();
    steps_.pop_front();
    return step;
  }
  bool Ended() const override { return steps_.empty(); }

  int Reads() const { return reads_; }
  std::size_t Left() const { return steps_.size(); }

 private:
  std::deque<int> steps_;
  std::function<void()> hook_;
  int reads_ = 0;
};

}  // namespace qw
