#pragma once
// MergedSource: several frame sources read as one (quelwick-feed with --source given
// more than once). Each source is read by a thread of its own into a small bounded queue;
// Next() takes the frames in the order they came, each with its source's number and the
// port number and name of its source's range (events/SourcePorts.h; a text source's
// header keeps the port it names). The sources' notices and malformed frames come out of
// Next() too, on the thread that runs it, as a single source's would.
//
// It ends when every source has ended. It is live when one of its sources is: then it is
// read all the time, and a file source's frames that come while nobody takes them are
// lost as a live source's are.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "events/SourcePorts.h"
#include "sources/FrameSource.h"

namespace qw {

class MergedSource : public FrameSource {
 public:
  static constexpr std::size_t kQueueFrames = 64;

  // `ports` gives each source its range (one per source, in order).
  MergedSource(std::vector<std::unique_ptr<FrameSource>> sources, SourcePorts ports);
  ~MergedSource() override;

  Result Next(FrameRecord& frame) override;
  void Stop() override;
  bool Live() const override { return live_; }

 private:
  // One thing a source's thread hands over.
  struct Item {
    enum class Kind : std::uint8_t { Frame, Notice, Malformed } kind = Kind::Frame;
    FrameRecord frame;
    std::string text;  // a notice's line, a malformed frame's reason
    std::vector<std::uint8_t> bytes;
    MalformedFrame malformed;
  };
  class Reader;

  void Put(Item item);
  void SourceEnded();

  SourcePorts ports_;
  bool live_ = false;
  std::vector<std::unique_ptr<Reader>> readers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> queue_;
  std::size_t running_ = 0;
  bool stopping_ = false;
};

}  // namespace qw
