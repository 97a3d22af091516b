#pragma once
// The `db:STORE` source: a stored range of frames replayed through the monitor (display,
// spies, mail filing and all) as a capture is, each with its own reception time, in the
// order of their times. STORE is an SQLite file or a PostgreSQL connection; the range
// and any other filter of `quelwick query` follow a "?", "&"-separated, each NAME:VALUE
// (not NAME=VALUE: a source's "=NAME" names its port):
//   db:station.db?since:2h&station:DL1ABC
// A frame that its source received malformed is reported as malformed again. The frames
// are read a page at a time, so a range of any size replays in little memory.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sources/FrameSource.h"
#include "sources/Pacer.h"
#include "store/StoreDatabase.h"

namespace qw {

class DbSource : public FrameSource {
 public:
  static constexpr std::int64_t kPage = 1000;

  DbSource(std::unique_ptr<StoreDatabase> database, StoreFilter filter, double framesPerSecond, bool loop);
  Result Next(FrameRecord& frame) override;

 private:
  bool Fill();

  std::unique_ptr<StoreDatabase> database_;
  StoreFilter filter_;
  Pacer pacer_;
  bool loop_;
  std::vector<StoredFrameRow> page_;
  std::size_t next_ = 0;
  bool ended_ = false;
  bool anyFrame_ = false;
};

// "STORE?name:value&..." into the store's name and the filter; false with a message.
bool ParseDbSourceSpec(std::string_view spec, std::string& store, StoreFilter& filter, std::string& error);

// The source, or null with a message for the user in `error`.
std::unique_ptr<FrameSource> OpenDbSource(std::string_view spec, double framesPerSecond, bool loop, std::string& error);

}  // namespace qw
