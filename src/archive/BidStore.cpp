#include "archive/BidStore.h"

#include <algorithm>

#include "archive/ArchiveDir.h"
#include "platform/RootedPath.h"
#include "support/ByteView.h"

namespace qw {
namespace {

constexpr std::size_t kLoadRecords = 1024;  // records read per block at the opening
constexpr std::size_t kFirstCells = 1024;

}  // namespace

BidStore::BidStore(ConsoleOutput& out, std::string_view root, Syscalls& calls)
    : out_(out), path_(RootedPath(root, BbsPath(kFileName))), calls_(calls), file_(calls) {
  bbsPath_ = RootedPath(root, kBbsDirName);
}

BidStore::~BidStore() = default;

void BidStore::OpenBidStore() {
  status_ = kNoError;
  if (open_) return;
  CreateDir(bbsPath_, calls_);  // its result does not matter: the open tells
  status_ = file_.OpenReadWrite(path_);
  if (status_ == kErrorFileNotFound || status_ == kErrorPathNotFound) status_ = file_.Create(path_);
  if (status_ != kNoError) return;
  open_ = true;
  LoadRecords();
}

// Every whole record of the file into memory. A last record cut short (a write that
// did not finish) is left out, and the next record added is written over it, so the
// file stays a sequence of whole records.
void BidStore::LoadRecords() {
  records_.clear();
  cells_.assign(kFirstCells, 0);
  indexed_ = 0;
  endOffset_ = 0;
  if (file_.Seek(0, SeekOrigin::Begin) != kNoError) return;
  std::vector<std::uint8_t> block(kLoadRecords * kBidRecordSize);
  for (;;) {
    std::size_t got = 0;
    const OsCode code = file_.Read(block.data(), block.size(), got);
    const std::size_t whole = got / kBidRecordSize;
    for (std::size_t i = 0; i < whole; ++i) {
      BidRecord record{};
      std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(i * kBidRecordSize), kBidRecordSize, record.begin());
      records_.push_back(record);
      IndexRecord(records_.size() - 1);
    }
    endOffset_ += static_cast<std::int64_t>(whole * kBidRecordSize);
    if (code != kNoError || got < block.size()) return;
  }
}

bool BidStore::FindBid(const ShortText& key, BidRecord& found) {
  OpenBidStore();
  if (status_ != kNoError) return false;
  const std::uint32_t cell = Lookup(key.View());
  if (cell == 0) return false;
  found = records_[cell - 1];
  return true;
}

bool BidStore::FindBid(const ShortText& key) {
  BidRecord ignored{};
  return FindBid(key, ignored);
}

OsCode BidStore::AddBid(const ShortText& key) {
  if (key.Empty()) return kNoError;
  OpenBidStore();
  if (status_ != kNoError) return status_;
  const BidRecord record = MakeRecord(key);
  if (const OsCode code = file_.WriteAt(endOffset_, record.data(), record.size()); code != kNoError) {
    if (file_.BytesWritten() > 0) file_.Truncate(endOffset_);
    return code;
  }
  endOffset_ += static_cast<std::int64_t>(kBidRecordSize);
  records_.push_back(record);
  IndexRecord(records_.size() - 1);
  return kNoError;
}

void BidStore::CloseBidStore() {
  if (!open_) return;
  open_ = false;
  records_.clear();
  records_.shrink_to_fit();
  cells_.clear();
  cells_.shrink_to_fit();
  indexed_ = 0;
  if (file_.Close() != kNoError) out_.WriteLine("IO-Fehler beim Schliessend von BID.MON");
}

BidRecord BidStore::MakeRecord(const ShortText& key) {
  BidRecord record{};
  const std::string_view id = key.View().substr(0, kMaxBidLength);
  record[0] = static_cast<std::uint8_t>(id.size());
  std::copy(id.begin(), id.end(), record.begin() + 1);
  return record;
}

std::string_view BidStore::RecordId(const BidRecord& record) {
  // The length byte is trusted only as far as the record reaches.
  const std::size_t n = std::min<std::size_t>(record[0], kBidRecordSize - 1);
  return ByteView(record.data() + 1, n).Chars();
}

std::uint64_t BidStore::HashId(std::string_view id) {
  // FNV-1a over the length and the bytes.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  auto mix = [&hash](std::uint8_t b) {
    hash ^= b;
    hash *= 0x100000001b3ull;
  };
  mix(static_cast<std::uint8_t>(id.size()));
  for (char c : id) mix(static_cast<std::uint8_t>(c));
  return hash;
}

std::uint32_t BidStore::Lookup(std::string_view id) const {
  // A record holds at most 25 bytes of ID: a longer key is never found.
  if (id.size() > kBidRecordSize - 1 || cells_.empty()) return 0;
  const std::size_t mask = cells_.size() - 1;
  for (std::size_t i = HashId(id) & mask;; i = (i + 1) & mask) {
    const std::uint32_t cell = cells_[i];
    if (cell == 0) return 0;
    if (RecordId(records_[cell - 1]) == id) return cell;
  }
}

void BidStore::IndexRecord(std::size_t recordIndex) {
  const BidRecord& record = records_[recordIndex];
  // A record whose length byte claims more than it holds matches no key.
  if (record[0] > kBidRecordSize - 1) return;
  const std::string_view id = RecordId(record);
  // The first record of an ID answers its lookups, as a search from the start would.
  if (Lookup(id) != 0) return;
  if ((indexed_ + 1) * 2 > cells_.size()) GrowIndex();
  const std::size_t mask = cells_.size() - 1;
  std::size_t i = HashId(id) & mask;
  while (cells_[i] != 0) i = (i + 1) & mask;
  cells_[i] = static_cast<std::uint32_t>(recordIndex + 1);
  ++indexed_;
}

void BidStore::GrowIndex() {
  std::vector<std::uint32_t> old(cells_.size() * 2, 0);
  old.swap(cells_);
  const std::size_t mask = cells_.size() - 1;
  for (std::uint32_t cell : old) {
    if (cell == 0) continue;
    std::size_t i = HashId(RecordId(records_[cell - 1])) & mask;
    while (cells_[i] != 0) i = (i + 1) & mask;
    cells_[i] = cell;
  }
}

}  // namespace qw
