#include "archive/BroadcastReception.h"

#include <algorithm>

#include "archive/ArchiveDir.h"
#include "checksum/Crc16.h"
#include "decode/PacsatHeader.h"
#include "platform/RootedPath.h"
#include "support/Numbers.h"
#include "support/System.h"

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
    : settings_(settings), store_(store), status_(status), random_(random), root_(root), calls_(calls) {
  for (Held& held : held_) held.data = File(calls_);
}

BcSlot* BroadcastReception::SlotAt(int slot) {
  if (slot < 1 || slot > kSlotCount) return nullptr;
  return &slots_[static_cast<std::size_t>(slot - 1)];
}

const BcSlot& BroadcastReception::Slot(int slot) const {
  if (slot < 1 || slot > kSlotCount) return kNoSlot;
  return slots_[static_cast<std::size_t>(slot - 1)];
}

std::string_view BroadcastReception::Path(const ShortText& basePath, std::string_view extension) {
  AssignRootedPath(path_, root_, basePath.View());
  path_.append(extension);
  return path_;
}

bool BroadcastReception::MakeBbsDir(bool again) {
  if (bbsMade_ && !again) return true;
  // Made or already there is success.
  bbsMade_ = MakeDir(Path(ShortText(kBbsDirName), {}), calls_) != kDirFailed;
  return bbsMade_;
}

std::int64_t BroadcastReception::PieceLimit(int slot) const {
  if (slot < 1 || slot > kSlotCount) return 0;
  const Held& held = held_[static_cast<std::size_t>(slot - 1)];
  return held.fileSize > 0 ? held.fileSize : kMaxUnannouncedSize;
}

void BroadcastReception::Report(std::string_view path, OsCode code, std::string_view note) {
  faults_->Report(FileKind::Broadcast, path, code, note);
}

void BroadcastReception::ReceiveBroadcastFrame(const FrameRecord& frame, ByteView info) {
  info = info.First(kMaxFrameLength);
  if (info.size() < kMinFrameLength || Crc16(0, info) != 0) return;
  TakeFrame(frame, info);
}

void BroadcastReception::ReceiveBroadcastFrame(const FrameRecord& frame, ByteView info, std::uint16_t crcRemainder) {
  // The remainder counts only when it was taken over exactly these bytes.
  if (info.size() > kMaxFrameLength) {
    ReceiveBroadcastFrame(frame, info);
    return;
  }
  if (info.size() < kMinFrameLength || crcRemainder != 0) return;
  TakeFrame(frame, info);
}

bool BroadcastReception::HeldHeader(Held& held, std::size_t got) {
  if (held.parsedFrom != got || held.parsedAt != held.headChanges || got == 0) {
    held.header = MessageHeader{};
    held.parsedEnded = ParsePacsatHeader(ByteView(held.head.data(), got), held.header);
    held.parsedFrom = got;
    held.parsedAt = held.headChanges;
  }
  return held.parsedEnded;
}

void BroadcastReception::TakeFrame(const FrameRecord& frame, ByteView info) {
  framesReceived_.fetch_add(1, std::memory_order_relaxed);

  const std::uint32_t fileId = info.Le32(kFileIdAt);
  if (fileId == 0) return;
  const int number = FindBcSlot(fileId);
  BcSlot* slot = SlotAt(number);
  if (slot == nullptr) return;
  const Held& held = HeldAt(number);
  if (!held.inMemory && !held.data.IsOpen() && !OpenData(number)) return;

  const auto offset = static_cast<std::int32_t>(info.Le16(kOffsetLowAt) + 65536 * std::int32_t{info[kOffsetHighAt]});
  const auto length = static_cast<std::int32_t>(info.size() - kMinFrameLength);
  if (std::int64_t{offset} + length > PieceLimit(number)) return;  // not this file's bytes, or not yet believable

  slot->pieceOffset = offset;
  slot->lastPiece = (info[kFlagsAt] & kLastPieceFlag) != 0;
  slot->senderCall = frame.fromCall.Sub(0, BcSlot::kSenderCallRoom);
  slot->pieceLength = length;
  // A piece enters the range list only once it is in the file; one that could not be
  // written comes again with the next pass.
  if (WritePiece(number, offset, info.Sub(kDataAt, static_cast<std::size_t>(length)))) slot->EnterPiece(offset, length);
  LearnFileSize(number);

  if (slot->lastPiece || slot->WholeFromStart()) TryCompleteBcFile(number);
}

bool BroadcastReception::OpenData(int number) {
  Held& held = HeldAt(number);
  const std::string_view path = Path(SlotAt(number)->basePath, kDataExtension);
  const OsCode code = held.data.OpenReadWrite(path);
  if (code != kNoError) {
    Report(path, code);
    return false;
  }
  ReadHead(held.data, held);
  return true;
}

void BroadcastReception::ReadHead(File& data, Held& held) {
  held.head.fill(0);
  ++held.headChanges;
  std::size_t got = 0;
  if (data.Seek(0, SeekOrigin::Begin) == kNoError) data.Read(held.head.data(), held.head.size(), got);
  std::int64_t size = 0;
  held.dataSize = data.Size(size) == kNoError ? size : static_cast<std::int64_t>(got);
}

bool BroadcastReception::WritePiece(int number, std::int32_t offset, ByteView bytes) {
  if (bytes.empty()) return true;
  Held& held = HeldAt(number);
  if (held.inMemory) {
    const std::int64_t end = std::int64_t{offset} + static_cast<std::int64_t>(bytes.size());
    if (end <= static_cast<std::int64_t>(held.head.size())) {
      std::copy_n(bytes.data(), bytes.size(), held.head.begin() + offset);
      ++held.headChanges;
      held.dataSize = std::max(held.dataSize, end);
      return true;
    }
    // Beyond the bytes held: from here on the piece goes to the data file.
    if (!WriteHeldData(number)) return false;
  }
  const OsCode code = held.data.WriteAt(offset, bytes.data(), bytes.size());
  // What reached the file, whole or not, is what the bytes in memory mirror.
  const std::size_t written = held.data.BytesWritten();
  if (offset < static_cast<std::int32_t>(held.head.size())) {
    const std::size_t into = std::min(written, held.head.size() - static_cast<std::size_t>(offset));
    std::copy_n(bytes.data(), into, held.head.begin() + offset);
    ++held.headChanges;
  }
  if (written > 0) held.dataSize = std::max<std::int64_t>(held.dataSize, std::int64_t{offset} + std::int64_t(written));
  if (code == kNoError) {
    faults_->Recovered(FileKind::Broadcast);
    return true;
  }
  Report(Path(SlotAt(number)->basePath, kDataExtension), code);
  return false;
}

bool BroadcastReception::WriteHeldData(int number) {
  Held& held = HeldAt(number);
  const BcSlot& slot = *SlotAt(number);
  const std::string path(Path(slot.basePath, kDataExtension));
  OsCode code = held.data.Create(path);
  // "BBS" went away while the program ran: made again, and the file once more.
  if (code == kErrorPathNotFound && MakeBbsDir(true)) code = held.data.Create(path);
  if (code == kNoError && held.dataSize > 0)
    code = held.data.WriteAt(0, held.head.data(), static_cast<std::size_t>(held.dataSize));
  if (code != kNoError) {
    // The bytes stay held; a data file made but not written whole is made afresh on
    // the next try.
    if (held.data.IsOpen()) held.data.Close();
    Report(path, code);
    return false;
  }
  held.inMemory = false;
  goneFiles_.erase(slot.fileId);
  faults_->Recovered(FileKind::Broadcast);
  return true;
}

void BroadcastReception::LearnFileSize(int number) {
  const BcSlot& slot = *SlotAt(number);
  Held& held = HeldAt(number);
  if (held.fileSize > 0 || slot.rangeCount == 0 || slot.ranges[0].start != 0) return;
  // Each file's header is looked for only while the first range grows within the
  // bytes that can hold it.
  const std::int64_t have = std::min<std::int64_t>(std::int64_t{slot.ranges[0].end} + 1, kHeaderReadLength);
  if (have <= held.readUpTo) return;
  held.readUpTo = have;
  const auto got = static_cast<std::size_t>(std::max<std::int64_t>(0, std::min(have, held.dataSize)));
  if (HeldHeader(held, got) && held.header.fileSize > 0) held.fileSize = held.header.fileSize;
}

bool BroadcastReception::TryCompleteBcFile(int number) {
  BcSlot* slot = SlotAt(number);
  if (slot == nullptr || !slot->WholeFromStart()) return false;
  Held& held = HeldAt(number);
  if (!held.inMemory && !held.data.IsOpen()) {
    // A resumed file whose data file could not be opened for writing is read as it is.
    File data(calls_);
    if (data.OpenRead(Path(slot->basePath, kDataExtension)) != kNoError) return false;
    ReadHead(data, held);
  }

  const auto got =
      static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(held.dataSize, kHeaderReadLength)));
  if (!HeldHeader(held, got)) return false;
  MessageHeader header = held.header;
  if (std::int64_t{slot->ranges[0].end} + 1 < header.fileSize) return false;

  if (held.inMemory) {
    // A known bulletin is only deleted by the store: when this run knows that none of
    // its files is on disk, there is nothing to do. Any other goes to the store, which
    // reads it from its data file.
    const bool known = store_.KnowsBulletin(header);
    if (known && goneFiles_.count(slot->fileId) != 0) {
      ClearBcSlot(number);
      return true;
    }
    if (!known && !WriteHeldData(number)) return false;  // tried again with the next piece or the save
  }

  // The data file is closed before the store reads and deletes it; a close that fails
  // may have lost bytes, so the file is not stored then.
  if (held.data.IsOpen()) {
    if (const OsCode code = held.data.Close(); code != kNoError) {
      Report(Path(slot->basePath, kDataExtension), code);
      WriteState(number);
      ClearBcSlot(number);
      return true;
    }
  }
  const ShortText baseName = slot->basePath;
  const ShortText sender = slot->senderCall;
  switch (store_.StoreMessage(baseName, sender, header)) {
    case StoreResult::Stored:
      filesStored_.fetch_add(1, std::memory_order_relaxed);
      status_.DrawStatus();
      RememberGone(slot->fileId);
      break;
    case StoreResult::KnownBid: RememberGone(slot->fileId); break;
    case StoreResult::Failed: {
      // The file stays as received and is saved like an unfinished one: once it
      // completes again (the next frame of it, or the next run), it is stored.
      std::string note("Datei bleibt in ");
      note.append(baseName.View());
      note.append(kDataExtension);
      faults_->Report(FileKind::Message, store_.LastFault().path, store_.LastFault().code, note);
      WriteState(number);
      break;
    }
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

  // A data file that is there resumes its reception; else the file starts empty, in
  // memory (see the header). Its state file, if one is left without it, is not read.
  Held& held = HeldAt(number);
  if (goneFiles_.count(fileId) != 0) {
    held.inMemory = true;
    return number;
  }
  const std::string dataPath(Path(slot.basePath, kDataExtension));
  const OsCode code = held.data.OpenReadWrite(dataPath);
  if (code == kErrorFileNotFound || code == kErrorPathNotFound) {
    held.inMemory = true;
    return number;
  }
  LoadSavedState(slot);
  if (code == kNoError)
    ReadHead(held.data, held);
  else
    Report(dataPath, code);
  return number;
}

void BroadcastReception::LoadSavedState(BcSlot& slot) {
  const std::uint32_t fileId = slot.fileId;
  const ShortText basePath = slot.basePath;

  BcSlot saved;
  BcSlot::Record record{};
  std::size_t got = 0;
  File state(calls_);
  if (state.OpenRead(Path(basePath, kStateExtension)) == kNoError &&
      state.Read(record.data(), record.size(), got) == kNoError &&
      BcSlot::FromRecord(ByteView(record.data(), got), saved)) {
    slot = saved;
  } else {
    slot = BcSlot{};
  }
  state.Close();
  // The slot belongs to the file it was looked up for, whatever the state file says.
  slot.fileId = fileId;
  slot.basePath = basePath;
}

void BroadcastReception::WriteState(int number) {
  const BcSlot& slot = *SlotAt(number);
  const BcSlot::Record record = slot.ToRecord();
  const std::string path(Path(slot.basePath, kStateExtension));
  if (const OsCode code = WriteWholeFile(path, record.data(), record.size(), calls_); code != kNoError)
    Report(path, code);
}

void BroadcastReception::SaveBcSlot(int number) {
  BcSlot* slot = SlotAt(number);
  if (slot == nullptr || slot->Free()) return;
  if (TryCompleteBcFile(number)) return;
  Held& held = HeldAt(number);
  if (held.inMemory && !WriteHeldData(number)) {
    // None of the held bytes is in the data file: the state file claims none.
    slot->rangeCount = 0;
    slot->ranges.fill(BcRange{});
  }
  if (held.data.IsOpen()) {
    if (const OsCode code = held.data.Close(); code != kNoError) Report(Path(slot->basePath, kDataExtension), code);
  }
  WriteState(number);
  ClearBcSlot(number);
}

void BroadcastReception::MergeRanges(int number, int first, int second) {
  if (BcSlot* slot = SlotAt(number)) slot->MergeRanges(first, second);
}

void BroadcastReception::ClearBcSlot(int number) {
  if (BcSlot* slot = SlotAt(number)) {
    *slot = BcSlot{};
    Held& held = HeldAt(number);
    if (held.data.IsOpen()) held.data.Close();
    held.inMemory = false;
    held.dataSize = 0;
    held.head.fill(0);
    held.fileSize = 0;
    held.readUpTo = 0;
    held.parsedFrom = 0;
  }
}

void BroadcastReception::ClearBcSlots() {
  for (int number = 1; number <= kSlotCount; ++number) ClearBcSlot(number);
  // A run starts knowing nothing of the disk.
  bbsMade_ = false;
  goneFiles_.clear();
}

void BroadcastReception::RememberGone(std::uint32_t fileId) {
  if (goneFiles_.size() >= kMaxGoneFiles) goneFiles_.clear();
  goneFiles_.insert(fileId);
}

void BroadcastReception::SaveBcSlots() {
  for (int number = 1; number <= kSlotCount; ++number) SaveBcSlot(number);
}

}  // namespace qw
