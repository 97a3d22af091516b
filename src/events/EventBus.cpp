#include "events/EventBus.h"

#include <algorithm>

namespace qw {

void EventBus::Subscribe(EventSubscriber& subscriber) {
  if (std::find(subscribers_.begin(), subscribers_.end(), &subscriber) == subscribers_.end())
    subscribers_.push_back(&subscriber);
}

void EventBus::Unsubscribe(EventSubscriber& subscriber) {
  subscribers_.erase(std::remove(subscribers_.begin(), subscribers_.end(), &subscriber), subscribers_.end());
}

void EventBus::Publish(const FrameEvent& event) {
  TakeNoticesIfAny();
  for (EventSubscriber* subscriber : subscribers_) subscriber->OnFrame(event);
}

void EventBus::Publish(const MalformedEvent& event) {
  TakeNoticesIfAny();
  for (EventSubscriber* subscriber : subscribers_) subscriber->OnMalformed(event);
}

void EventBus::Publish(const StationEvent& event) {
  for (EventSubscriber* subscriber : subscribers_) subscriber->OnStation(event);
}

void EventBus::Publish(const LoadMinuteEvent& event) {
  for (EventSubscriber* subscriber : subscribers_) subscriber->OnLoadMinute(event);
}

void EventBus::Publish(const LinkEvent& event) {
  for (EventSubscriber* subscriber : subscribers_) subscriber->OnLink(event);
}

void EventBus::Publish(const NoticeEvent& event) {
  for (EventSubscriber* subscriber : subscribers_) subscriber->OnNotice(event);
}

void EventBus::Tell(std::string_view line) {
  std::lock_guard lock(noticeMutex_);
  notices_.emplace_back(line);
  noticesWaiting_.store(true, std::memory_order_relaxed);
}

void EventBus::PublishNotices() {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(noticeMutex_);
    lines.swap(notices_);
    noticesWaiting_.store(false, std::memory_order_relaxed);
  }
  for (const std::string& line : lines) Publish(NoticeEvent{line});
}

}  // namespace qw
