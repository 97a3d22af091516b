#include "web/LiveRing.h"

#include <algorithm>

namespace qw {

LiveRing::LiveRing(std::size_t capacity) : ring_(std::max<std::size_t>(capacity, 1)) {}

std::uint64_t LiveRing::Append(std::string message) {
  std::function<void()> listener;
  std::uint64_t seq = 0;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    seq = next_++;
    ring_[seq % ring_.size()] = std::make_shared<const std::string>(std::move(message));
    listener = listener_;
  }
  if (listener) listener();
  return seq;
}

std::uint64_t LiveRing::Next() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return next_;
}

std::uint64_t LiveRing::Oldest() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return next_ > ring_.size() ? next_ - ring_.size() : 1;
}

LiveRing::Batch LiveRing::Read(std::uint64_t from, std::size_t max) const {
  std::lock_guard<std::mutex> hold(mutex_);
  Batch batch;
  const std::uint64_t oldest = next_ > ring_.size() ? next_ - ring_.size() : 1;
  if (from < oldest) {
    batch.missed = oldest - from;
    from = oldest;
  }
  // A position past the end (a browser that saw an earlier run of the server) starts at it.
  from = std::min(from, next_);
  batch.first = from;
  for (std::uint64_t seq = from; seq < next_ && batch.entries.size() < max; ++seq)
    batch.entries.push_back(ring_[seq % ring_.size()]);
  return batch;
}

void LiveRing::SetListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> hold(mutex_);
  listener_ = std::move(listener);
}

}  // namespace qw
