#pragma once
// BidStore: the bulletin IDs the archive has stored, in "BBS\BID.MON": records of 26
// bytes (length 0..24, the ID's bytes in upper case as the caller passes them, zero
// bytes to the end), appended in the order added, never changed, no header.
//
// The file is opened at the first lookup or addition and stays open until
// CloseBidStore (the end hook). At the opening every record is read once into an
// in-memory index, so a lookup costs the same for ten stored IDs as for a hundred
// thousand; each addition is appended to the file and to the index. The answers are
// those of a record-by-record search of the file.
//
// Threads: no lock of its own; used under the monitor lock.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"
#include "platform/OsCodes.h"
#include "platform/Syscalls.h"
#include "support/ShortText.h"
#include "ui/ConsoleOutput.h"

namespace qw {

inline constexpr std::size_t kBidRecordSize = 26;
inline constexpr std::size_t kMaxBidLength = 24;

// One record as it stands in the file.
using BidRecord = std::array<std::uint8_t, kBidRecordSize>;

class BidStore {
 public:
  static constexpr std::string_view kFileName = "BID.MON";  // in the archive's directory

  // out: where a failed close is reported. root: the directory "BBS" lies in; empty for
  // the current directory.
  explicit BidStore(ConsoleOutput& out, std::string_view root = {}, Syscalls& calls = SystemCalls());
  ~BidStore();
  BidStore(const BidStore&) = delete;
  BidStore& operator=(const BidStore&) = delete;

  // Opens the store unless it is open: "BBS" is made, the file opened for reading and
  // writing or created when it (or its directory) was missing, and its records loaded.
  // Status() then tells the outcome (0 open).
  void OpenBidStore();
  // True when a record whose ID (length and bytes) equals `key` exactly exists; `found`
  // then holds it. False also when the store cannot be opened.
  bool FindBid(const ShortText& key, BidRecord& found);
  bool FindBid(const ShortText& key);
  // Appends `key`, cut to 24 bytes, as a new record (no test for an existing one), in
  // one write. An empty key writes nothing. 0, or the code of the failure: the store
  // could not be opened, or the record not written whole (the file is then cut back
  // to its last whole record, and the ID is not taken as known).
  OsCode AddBid(const ShortText& key);
  // The end hook: closes the file when it is open; a failed close writes
  // "IO-Fehler beim Schliessend von BID.MON" as a line.
  void CloseBidStore();

  bool IsOpen() const { return open_; }
  // The store's path, as the file layer takes it.
  const std::string& FilePath() const { return path_; }
  // The result of the last open attempt; 0 when the store is open.
  OsCode Status() const { return status_; }
  // Records known (read at the opening plus those added since).
  std::size_t RecordCount() const { return records_.size(); }

  // The record that holds `key` cut to 24 bytes.
  static BidRecord MakeRecord(const ShortText& key);

 private:
  static std::uint64_t HashId(std::string_view id);
  static std::string_view RecordId(const BidRecord& record);
  void LoadRecords();
  void IndexRecord(std::size_t recordIndex);
  void GrowIndex();
  // The record index + 1 of a record with this ID; 0 when none.
  std::uint32_t Lookup(std::string_view id) const;

  ConsoleOutput& out_;
  std::string path_;
  std::string bbsPath_;
  Syscalls& calls_;
  File file_;
  bool open_ = false;
  OsCode status_ = 0;
  // Where the next record goes: after the last whole record.
  std::int64_t endOffset_ = 0;
  std::vector<BidRecord> records_;
  // Open addressing, linear probing: record index + 1 per cell, 0 for an empty cell.
  std::vector<std::uint32_t> cells_;
  std::size_t indexed_ = 0;
};

}  // namespace qw
