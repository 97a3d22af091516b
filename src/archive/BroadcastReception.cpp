#include "archive/BroadcastReception.h"

#include <algorithm>

#include "archive/ArchiveDir.h"
#include "checksum/Crc16.h"
#include "decode/PacsatHeader.h"
#include "support/Numbers.h"

namespace qw {
namespace {

// The broadcast frame: flags, file ID, file type, 24-bit offset, data, two check bytes.
constexpr std::size_t kFlagsAt = 0;
constexpr std::size_t kFileIdAt = 1;
constexpr std::size_t kOffsetLowAt = 6;
constexpr std::size_t kOffsetHighAt = 8;
constexpr std::size_t kDataAt = 9;
constexpr std::size_t kMinFrameLength = 11;
constexpr std::uint8_t kLastPieceFlag = 0x20;
// An information field has a 16-bit count.
constexpr std::size_t kMaxFrameLength = 0xFFFF;


const BcSlot kNoSlot{};

}  // namespace

BroadcastReception::BroadcastReception(Settings& settings, MessageStore& store, StatusDisplay& status,
                                       std::string_view root)
    : settings_(settings),
      ownStore_(std::make_unique<MessageStoreFiling>(store)),
      store_(*ownStore_),
      status_(status),
      random_(clockRandom_),
      root_(root),
      calls_(SystemCalls()) {}

BroadcastReception::BroadcastReception(Settings& settings, BroadcastFileStore& store, StatusDisplay& status,
                                       BroadcastRandom& random, std::string_view root, Syscalls& calls)
    : settings_(settings), store_(store), status_(status), random_(random), root_(root), calls_(calls) {}

BcSlot* BroadcastReception::SlotAt(int slot) {
  if (slot < 1 || slot > kSlotCount) return nullptr;
  return &slots_[static_cast<std::size_t>(slot - 1)];
}

const BcSlot& BroadcastReception::Slot(int slot) const {
  if (slot < 1 || slot > kSlotCount) return kNoSlot;
  return slots_[static_cast<std::size_t>(slot - 1)];
}

std::string_view BroadcastReception::Path(const ShortText& basePath, std::string_view extension) {
  path_.clear();
  if (!root_.empty()) {
    path_.assign(root_);
    if (path_.back() != '/') path_.push_back('/');
  }
  path_.append(basePath.View());
  path_.append(extension);
  return path_;
}

bool BroadcastReception::MakeBbsDir() {
  // As MakeDir: made or already there is success; through the file layer's system
  // calls and under the file root.
  const std::string_view dir = Path(ShortText(kBbsDirName), {});
  const OsCode code = CreateDir(dir, calls_);
  return code == kNoError || (code == kErrorAccessDenied && PathExists(dir, calls_));
}

std::int64_t BroadcastReception::PieceLimit(int slot) const {
  if (slot < 1 || slot > kSlotCount) return 0;
  const Announced& announced = announced_[static_cast<std::size_t>(slot - 1)];
  return announced.fileSize > 0 ? announced.fileSize : kMaxUnannouncedSize;
}

void BroadcastReception::ReceiveBroadcastFrame(const FrameRecord& frame, ByteView info) {
  info = info.First(kMaxFrameLength);
  if (info.size() < kMinFrameLength || Crc16(0, info) != 0) return;
  framesReceived_.fetch_add(1, std::memory_order_relaxed);

  const std::uint32_t fileId = info.Le32(kFileIdAt);
  if (fileId == 0) return;
  const int number = FindBcSlot(fileId);
  BcSlot* slot = SlotAt(number);
  if (slot == nullptr) return;

  File data(calls_);
  if (data.OpenReadWrite(Path(slot->basePath, kDataExtension)) != kNoError) return;

  const auto offset = static_cast<std::int32_t>(info.Le16(kOffsetLowAt) + 65536 * std::int32_t{info[kOffsetHighAt]});
  const auto length = static_cast<std::int32_t>(info.size() - kMinFrameLength);
  if (std::int64_t{offset} + length > PieceLimit(number)) {
    data.Close();
    return;  // not this file's bytes, or not yet believable
  }

  slot->pieceOffset = offset;
  slot->lastPiece = (info[kFlagsAt] & kLastPieceFlag) != 0;
  slot->senderCall = frame.fromCall.Sub(0, BcSlot::kSenderCallRoom);
  slot->pieceLength = length;
  slot->EnterPiece(offset, length);

  // Write errors are not reported: the piece comes again with the next pass.
  if (length > 0 && data.Seek(offset, SeekOrigin::kBegin) == kNoError)
    data.Write(info.Sub(kDataAt, static_cast<std::size_t>(length)).data(), static_cast<std::size_t>(length));
  LearnFileSize(number, data);
  data.Close();

  if (slot->lastPiece || slot->WholeFromStart()) TryCompleteBcFile(number);
}

void BroadcastReception::LearnFileSize(int number, File& data) {
  const BcSlot& slot = *SlotAt(number);
  Announced& announced = announced_[static_cast<std::size_t>(number - 1)];
  if (announced.fileSize > 0 || slot.rangeCount == 0 || slot.ranges[0].start != 0) return;
  // Each file's header is looked for only while the first range grows within the
  // bytes that can hold it: a few reads per file at most.
  const std::int64_t have = std::min<std::int64_t>(std::int64_t{slot.ranges[0].end} + 1, kHeaderReadLength);
  if (have <= announced.readUpTo) return;
  announced.readUpTo = have;

  std::array<std::uint8_t, kHeaderReadLength> bytes{};
  std::size_t got = 0;
  if (data.Seek(0, SeekOrigin::kBegin) != kNoError) return;
  if (data.Read(bytes.data(), static_cast<std::size_t>(have), got) != kNoError) return;
  MessageHeader header;
  if (ParsePacsatHeader(ByteView(bytes.data(), got), header) && header.fileSize > 0)
    announced.fileSize = header.fileSize;
}

bool BroadcastReception::TryCompleteBcFile(int number) {
  BcSlot* slot = SlotAt(number);
  if (slot == nullptr || !slot->WholeFromStart()) return false;

  std::array<std::uint8_t, kHeaderReadLength> bytes{};
  std::size_t got = 0;
  {
    File data(calls_);
    if (data.OpenRead(Path(slot->basePath, kDataExtension)) != kNoError) return false;
    const OsCode code = data.Read(bytes.data(), bytes.size(), got);
    data.Close();
    if (code != kNoError) return false;
  }
  MessageHeader header;
  if (!ParsePacsatHeader(ByteView(bytes.data(), got), header)) return false;
  if (std::int64_t{slot->ranges[0].end} + 1 < header.fileSize) return false;

  const ShortText baseName = slot->basePath;
  const ShortText sender = slot->senderCall;
  if (store_.StoreMessage(baseName, sender, header)) {
    filesStored_.fetch_add(1, std::memory_order_relaxed);
    status_.DrawStatus();
  }
  ClearBcSlot(number);
  return true;
}

int BroadcastReception::FindBcSlot(std::uint32_t fileId) {
  for (int number = 1; number <= kSlotCount; ++number)
    if (SlotAt(number)->fileId == fileId) return number;

  int number = 0;
  for (int candidate = 1; candidate <= kSlotCount && number == 0; ++candidate)
    if (SlotAt(candidate)->Free()) number = candidate;
  if (number == 0) {
    number = std::clamp(random_.Draw(kSlotCount), 1, kSlotCount);
    SaveBcSlot(number);
  }

  BcSlot& slot = *SlotAt(number);
  slot.fileId = fileId;
  slot.basePath = ShortText(BbsPath(HexLong(fileId).View()));
  if (!MakeBbsDir()) {
    settings_.BCRx = false;
    // The slot stays free, so that the file is taken up afresh once "BBS" can be made.
    ClearBcSlot(number);
    return 0;
  }

  File data(calls_);
  if (data.OpenRead(Path(slot.basePath, kDataExtension)) == kNoError) {
    data.Close();
    LoadSavedState(slot);
  } else if (data.Create(Path(slot.basePath, kDataExtension)) == kNoError) {
    data.Close();
  }
  return number;
}

void BroadcastReception::LoadSavedState(BcSlot& slot) {
  const std::uint32_t fileId = slot.fileId;
  const ShortText basePath = slot.basePath;
  announced_[static_cast<std::size_t>(&slot - slots_.data())] = Announced{};

  BcSlot saved;
  BcSlot::Record record{};
  std::size_t got = 0;
  File state(calls_);
  if (state.OpenRead(Path(basePath, kStateExtension)) == kNoError &&
      state.Read(record.data(), record.size(), got) == kNoError && BcSlot::FromRecord(ByteView(record.data(), got), saved)) {
    slot = saved;
  } else {
    slot = BcSlot{};
  }
  state.Close();
  // The slot belongs to the file it was looked up for, whatever the state file says.
  slot.fileId = fileId;
  slot.basePath = basePath;
}

void BroadcastReception::SaveBcSlot(int number) {
  BcSlot* slot = SlotAt(number);
  if (slot == nullptr || slot->Free()) return;
  if (TryCompleteBcFile(number)) return;

  const BcSlot::Record record = slot->ToRecord();
  File state(calls_);
  if (state.Create(Path(slot->basePath, kStateExtension)) == kNoError) {
    state.Write(record.data(), record.size());
    state.Close();
  }
  ClearBcSlot(number);
}

void BroadcastReception::MergeRanges(int number, int first, int second) {
  if (BcSlot* slot = SlotAt(number)) slot->MergeRanges(first, second);
}

void BroadcastReception::ClearBcSlot(int number) {
  if (BcSlot* slot = SlotAt(number)) {
    *slot = BcSlot{};
    announced_[static_cast<std::size_t>(number - 1)] = Announced{};
  }
}

void BroadcastReception::ClearBcSlots() {
  for (int number = 1; number <= kSlotCount; ++number) ClearBcSlot(number);
}

void BroadcastReception::SaveBcSlots() {
  for (int number = 1; number <= kSlotCount; ++number) SaveBcSlot(number);
}

}  // namespace qw
