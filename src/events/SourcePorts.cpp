#include "events/SourcePorts.h"

#include <algorithm>

namespace qw {

void SourcePorts::Add(std::string_view name, std::uint8_t ports, bool live) {
  Source source;
  if (!sources_.empty()) {
    Source& before = sources_.back();
    before.count = std::max<std::uint8_t>(ranges_.back(), 1);
    const unsigned next = before.first + before.count;
    source.first = static_cast<std::uint8_t>(std::min(next, 255u));
  }
  source.name = ShortText(name);
  source.live = live;
  sources_.push_back(source);
  ranges_.push_back(ports);
}

}  // namespace qw
