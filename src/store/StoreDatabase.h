#pragma once
// StoreDatabase: the store's tables behind one interface, with SQLite (SqliteStore.h)
// and PostgreSQL (PostgresStore.h) as its two forms. The schema (StoreSchema.h, the
// README's "Store" section) is the same in both.
//
// One object is used by one thread at a time: the store's writer thread, or a query.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "store/StoreFilter.h"
#include "store/StoreFrame.h"

namespace qw {

// What one batch adds to the summary tables, gathered before it is written so that a
// station or a minute heard a thousand times in a batch costs one row update.
struct StationSum {
  std::int64_t first = 0, last = 0, frames = 0, bytes = 0;
};
struct LinkSum {
  std::int64_t first = 0, last = 0, firstFrame = 0, lastFrame = 0, frames = 0, bytes = 0, retransmissions = 0;
};
struct LoadSum {
  std::int64_t frames = 0, bytes = 0, airtimeMs = 0;
};
using StationKey = std::tuple<std::string, std::int64_t>;             // call, port
using LinkKey = std::tuple<std::int64_t, std::string, std::string>;   // port, a < b
using LoadKey = std::tuple<std::int64_t, std::string, std::int64_t>;  // minute, receiver, port

// A frame as a question gets it back.
struct StoredFrameRow {
  std::int64_t id = 0;
  std::int64_t timeUs = 0;
  std::string receiver;
  std::int64_t port = 1;
  bool remote = false;
  std::int64_t modulo = 8;
  std::string raw, info, header, malformed, decoded;
};

// A station heard in a range.
struct StationRow {
  std::string call;
  std::int64_t port = 1;
  std::int64_t first = 0, last = 0, frames = 0, bytes = 0;
  bool hasPosition = false;
  double lat = 0, lon = 0;
};

struct LinkRow {
  std::int64_t port = 1;
  std::string a, b;
  std::int64_t first = 0, last = 0, firstFrame = 0, lastFrame = 0, frames = 0, bytes = 0, retransmissions = 0;
};

// The channel load of one hour (minute / 60 since 1970 UTC).
struct LoadRow {
  std::int64_t hour = 0;
  std::int64_t frames = 0, bytes = 0, airtimeMs = 0;
};

struct AprsMessageRow {
  std::int64_t frame = 0, timeUs = 0;
  std::string src, addressee, text, number, kind;
};

// What a step of retention did.
struct RetentionStep {
  std::int64_t framesDeleted = 0;
  bool more = false;  // another step is due now
};

class StoreDatabase {
 public:
  virtual ~StoreDatabase() = default;

  // What the user is told about this database: its file or its server and name.
  virtual std::string Name() const = 0;

  // ---- writing (one transaction each) ----
  // The frames and what they add up to; their ids are set in frames[i] order. False
  // with a message in `error` (the transaction is rolled back: a retry writes it whole).
  virtual bool Write(std::vector<StoreFrame>& frames, std::size_t count,
                     const std::map<StationKey, StationSum>& stations, const std::map<LinkKey, LinkSum>& links,
                     const std::map<LoadKey, LoadSum>& load, std::string& error) = 0;
  // The last frame id written (for the links' first and last frame).
  virtual std::int64_t LastFrameId() const = 0;
  // Deletes at most `maxFrames` of the oldest frames that are older than `beforeUs` or,
  // while the database is larger than `maxBytes`, the oldest of all, with what belongs
  // to them; gives free pages back to the file system.
  virtual RetentionStep Trim(std::int64_t beforeUs, std::uint64_t maxBytes, std::int64_t maxFrames,
                             std::string& error) = 0;
  // The durable point: what is committed reaches the disk (SQLite: a WAL checkpoint).
  virtual bool Sync(std::string& error) = 0;
  // The database's size in bytes (what retention holds at StoreMaxMB).
  virtual std::uint64_t SizeBytes() = 0;

  // ---- questions ----
  virtual bool Frames(const StoreFilter& filter, const std::function<bool(const StoredFrameRow&)>& row,
                      std::string& error) = 0;
  virtual bool Stations(const StoreFilter& filter, std::vector<StationRow>& rows, std::string& error) = 0;
  virtual bool Links(const StoreFilter& filter, std::vector<LinkRow>& rows, std::string& error) = 0;
  virtual bool Load(const StoreFilter& filter, std::vector<LoadRow>& rows, std::string& error) = 0;
  virtual bool AprsMessages(const StoreFilter& filter, std::vector<AprsMessageRow>& rows, std::string& error) = 0;
  // The frames stored, and the time of the newest (0 when there is none).
  virtual std::int64_t FrameCount() = 0;
  virtual std::int64_t NewestTimeUs() = 0;
};

}  // namespace qw
