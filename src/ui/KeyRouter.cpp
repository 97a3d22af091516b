#include "ui/KeyRouter.h"

#include <chrono>

namespace qw {

bool KeyRouter::IsShutDown() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return shutDown_;
}

int KeyRouter::MessagesWaiting() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return waiters_;
}

void KeyRouter::Shutdown() {
  std::lock_guard<std::mutex> hold(mutex_);
  shutDown_ = true;
  handed_.notify_all();
}

int KeyRouter::ReadDirect(int timeoutMs) {
  if (IsShutDown() || keys_.Ended()) return kClosed;
  int key = keys_.ReadKey(timeoutMs);
  if (key >= 0) return key & 0xFF;
  if (keys_.Ended()) return kClosed;
  return IsShutDown() ? kClosed : kNoKey;
}

void KeyRouter::ClaimKeyThread() {
  std::lock_guard<std::mutex> hold(mutex_);
  keyThread_ = std::this_thread::get_id();
  keyThreadKnown_ = true;
}

int KeyRouter::NextKey(int timeoutMs) {
  ClaimKeyThread();
  int key = ReadDirect(timeoutMs);
  if (key < 0) return key;
  std::lock_guard<std::mutex> hold(mutex_);
  if (waiters_ == 0) return key;
  handedKeys_.push_back(key);
  handed_.notify_all();
  return kNoKey;
}

int KeyRouter::ReadFollowingByte(int timeoutMs) { return ReadDirect(timeoutMs); }

int KeyRouter::WaitHanded(int timeoutMs) {
  std::unique_lock<std::mutex> hold(mutex_);
  handed_.wait_for(hold, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                   [&] { return shutDown_ || !handedKeys_.empty(); });
  if (shutDown_) return kClosed;
  if (handedKeys_.empty()) return kNoKey;
  int key = handedKeys_.front();
  handedKeys_.pop_front();
  return key;
}

KeyRouter::MessageWait::MessageWait(KeyRouter& router) : router_(router) {
  std::lock_guard<std::mutex> hold(router_.mutex_);
  direct_ = !router_.keyThreadKnown_ || router_.keyThread_ == std::this_thread::get_id();
  if (!direct_) ++router_.waiters_;
}

KeyRouter::MessageWait::~MessageWait() {
  if (direct_) return;
  std::lock_guard<std::mutex> hold(router_.mutex_);
  // Keys handed over but not taken were pressed for the message: they are dropped.
  if (--router_.waiters_ == 0) router_.handedKeys_.clear();
}

int KeyRouter::MessageWait::NextKey(int timeoutMs) {
  return direct_ ? router_.ReadDirect(timeoutMs) : router_.WaitHanded(timeoutMs);
}

}  // namespace qw
