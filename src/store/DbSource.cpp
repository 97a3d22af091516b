#include "store/DbSource.h"

#include "store/StoreOpen.h"
#include "store/StoredFrameRecord.h"

namespace qw {

DbSource::DbSource(std::unique_ptr<StoreDatabase> database, StoreFilter filter, double framesPerSecond, bool loop)
    : database_(std::move(database)), filter_(std::move(filter)), pacer_(framesPerSecond), loop_(loop) {
  filter_.limit = kPage;
}

bool DbSource::Fill() {
  page_.clear();
  next_ = 0;
  std::string error;
  const bool ok = database_->Frames(
      filter_,
      [&](const StoredFrameRow& row) {
        page_.push_back(row);
        return true;
      },
      error);
  if (!ok) {
    EndDamaged(" Datenbank: " + error);
    return false;
  }
  if (page_.empty()) return false;
  filter_.after = std::make_pair(page_.back().timeUs, page_.back().id);
  return true;
}

FrameSource::Result DbSource::Next(FrameRecord& frame) {
  for (;;) {
    if (Stopped() || ended_) return Result::End;
    if (next_ >= page_.size() && !Fill()) {
      if (EndedDamaged() || !loop_ || !anyFrame_) {
        ended_ = true;
        return Result::End;
      }
      // From the start of the range again.
      filter_.after.reset();
      if (!Fill()) {
        ended_ = true;
        return Result::End;
      }
    }
    const StoredFrameRow& row = page_[next_++];
    if (!pacer_.WaitNext(stopped_)) return Result::End;
    anyFrame_ = true;
    std::string_view reason;
    if (StoredFrameToRecord(row, frame, reason)) return Result::Frame;
    // Stored as the source received it: left out as malformed once more.
    ReportMalformed(row.malformed.empty() ? reason : std::string_view(row.malformed), ByteView(row.raw));
  }
}

bool ParseDbSourceSpec(std::string_view spec, std::string& store, StoreFilter& filter, std::string& error) {
  // The filters follow the last "?" whose words are all filters: a PostgreSQL address
  // keeps its own parameters.
  const std::size_t question = spec.rfind('?');
  std::string_view words = question == std::string_view::npos ? std::string_view() : spec.substr(question + 1);
  bool ours = question != std::string_view::npos && !words.empty();
  for (std::string_view rest = words; ours && !rest.empty();) {
    const std::size_t amp = rest.find('&');
    const std::string_view word = rest.substr(0, amp);
    ours = IsFilterOption(word.substr(0, word.find(':')));
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
  }
  store = std::string(ours ? spec.substr(0, question) : spec);
  if (!ours) return true;
  while (!words.empty()) {
    const std::size_t amp = words.find('&');
    const std::string_view word = words.substr(0, amp);
    const std::size_t colon = word.find(':');
    if (colon == std::string_view::npos) {
      error = "db: filter '" + std::string(word) + "' needs a value (name:value)";
      return false;
    }
    if (!SetFilterOption(word.substr(0, colon), word.substr(colon + 1), filter, error)) return false;
    words = amp == std::string_view::npos ? std::string_view() : words.substr(amp + 1);
  }
  return true;
}

std::unique_ptr<FrameSource> OpenDbSource(std::string_view spec, double framesPerSecond, bool loop,
                                          std::string& error) {
  std::string store;
  StoreFilter filter;
  if (!ParseDbSourceSpec(spec, store, filter, error)) return nullptr;
  if (filter.last > 0) {
    error = "db: takes no 'last' filter (a range replays from its start): use since, from and to";
    return nullptr;
  }
  auto database = OpenStore(store, StoreAccess::Read, error);
  if (!database) return nullptr;
  return std::make_unique<DbSource>(std::move(database), std::move(filter), framesPerSecond, loop);
}

}  // namespace qw
