#include "monitor/SourceGroup.h"

namespace qw {

SourceGroup::SourceGroup(const std::vector<Member>& members, const LinkReaderContext& context) {
  for (std::size_t i = 0; i < members.size(); ++i) {
    LinkReaderContext own = context;
    own.sourceIndex = static_cast<std::uint8_t>(i);
    own.group = this;
    own.label = members[i].label;
    readers_.push_back(members[i].open(own));
  }
  remaining_ = static_cast<int>(readers_.size());
}

bool SourceGroup::Start() {
  bool any = false;
  for (auto& reader : readers_) {
    if (reader && reader->Start()) {
      any = true;
    } else {
      SourceEnded();
    }
  }
  return any;
}

void SourceGroup::Stop() {
  for (auto& reader : readers_)
    if (reader) reader->Stop();
}

void SourceGroup::Join() {
  for (auto& reader : readers_)
    if (reader) reader->Join();
}

}  // namespace qw
