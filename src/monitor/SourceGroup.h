#pragma once
// SourceGroup: several sources read at once (--source given more than once), each by a
// reader thread of its own, feeding the one frame pipeline in turn (each frame under the
// monitor lock). Each reader's frames carry its source's number, so that the event
// stream gives them the ports of its range (events/SourcePorts.h). A source that ends or
// fails does not end the others: the link ends when the last one has ended.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/LinkReader.h"

namespace qw {

class SourceGroup : public LinkReader, private SourceGroupEnd {
 public:
  using Open = std::function<std::unique_ptr<LinkReader>(const LinkReaderContext&)>;
  struct Member {
    Open open;
    std::string label;  // its name in the readers' notices (the form)
  };

  // Makes every member's reader; `context` is the group's, each member's gets its number
  // and label.
  SourceGroup(const std::vector<Member>& members, const LinkReaderContext& context);

  // Starts every reader; false when none could be started (one that could not counts as
  // ended).
  bool Start() override;
  void Stop() override;
  void Join() override;

 private:
  bool SourceEnded() override { return remaining_.fetch_sub(1) == 1; }

  std::vector<std::unique_ptr<LinkReader>> readers_;
  std::atomic<int> remaining_{0};
};

}  // namespace qw
