#pragma once
// EventBus: the one event stream of a monitor. The frame pipeline publishes every frame
// and every malformed frame, the heard list its stations and the minutes of the channel
// load, the spy table the connections it follows, and consumers and sources their
// notices; every subscriber (EventSubscriber.h, which says how to write one) is told of
// each event in the order of subscription.
//
// Threads: Publish... runs on the reader thread (the pipeline's, under the monitor lock
// when there is one); Subscribe and Unsubscribe before the reader starts and after it has
// ended. Tell may be called from any thread (a consumer's own): the line is published as
// a notice on the reader thread with the next event, or by PublishNotices.
//
// A queued consumer whose queue is full may hold the publisher back (a file source);
// that wait happens without the monitor lock (WaitUnlocked), so keys are answered
// meanwhile.

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "events/EventSubscriber.h"
#include "ui/MonitorLock.h"

namespace qw {

class EventBus {
 public:
  EventBus() = default;
  EventBus(const EventBus&) = delete;
  EventBus& operator=(const EventBus&) = delete;

  void Subscribe(EventSubscriber& subscriber);
  void Unsubscribe(EventSubscriber& subscriber);
  bool HasSubscribers() const { return !subscribers_.empty(); }

  void Publish(const FrameEvent& event);
  void Publish(const MalformedEvent& event);
  void Publish(const StationEvent& event);
  void Publish(const LoadMinuteEvent& event);
  void Publish(const LinkEvent& event);
  void Publish(const NoticeEvent& event);

  // A line for the user, from any thread; published as a notice on the publishing thread.
  void Tell(std::string_view line);
  // Publishes the lines told so far (the reader thread, or the main thread once the
  // reader has ended).
  void PublishNotices();

  // Whether the frames now published come from a file source (a capture, a replay, the
  // demo), which a full queue may hold back, or a live one (a TNC), which it never does.
  void SetHoldBack(bool holdBack) { holdBack_.store(holdBack, std::memory_order_relaxed); }
  bool HoldsBack() const { return holdBack_.load(std::memory_order_relaxed); }
  // The monitor lock the publisher holds, given up while it waits; null: none.
  void SetLock(MonitorLock* lock) { lock_ = lock; }
  // Runs `wait` without the monitor lock (when there is one).
  template <typename Wait>
  void WaitUnlocked(Wait wait) {
    if (lock_ == nullptr || !lock_->HeldByThisThread()) {
      wait();
      return;
    }
    MonitorLock::UnlockedScope unlocked(*lock_);
    wait();
  }

 private:
  void TakeNoticesIfAny() {
    if (noticesWaiting_.load(std::memory_order_relaxed)) PublishNotices();
  }

  std::vector<EventSubscriber*> subscribers_;
  MonitorLock* lock_ = nullptr;
  std::atomic<bool> holdBack_{false};
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
  std::atomic<bool> noticesWaiting_{false};
};

}  // namespace qw
