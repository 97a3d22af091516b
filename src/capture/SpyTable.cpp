#include "capture/SpyTable.h"

#include "capture/ConnectionKey.h"
#include "capture/SpyStatistics.h"
#include "checksum/Crc16.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSpyDirName = "SPY";
constexpr std::string_view kClosingLine = "= = = = = = = geschlossen = = = = = = =";

// The spy file names of a key: "SPY\<key>.TXT", then "SPY\<key>-2.TXT", "-3" ...
// (`number` 1, 2, 3 ...) for pairs that share the key.
ShortText SpyFileName(std::int32_t key, int number, bool html) {
  ShortText name(kSpyDirName);
  name += "\\";
  name += LongToText(key);
  if (number > 1) {
    name += "-";
    name += LongToText(number);
  }
  name += html ? ".TXT" : ".SPY";
  return name;
}

// No more pairs of one key are told apart; past them a pair gets no spy file.
constexpr int kMaxPairsOfOneKey = 1000;
// The header block's first two lines fit in this.
constexpr std::size_t kHeaderRoom = 2 * (ShortText::kCapacity + 2);

// The value of the header line `name` ("From: ") at the start of `text`, its line end
// taken off; false when `text` does not start with such a whole line.
bool HeaderValue(std::string_view& text, std::string_view name, std::string_view& value) {
  const std::size_t end = text.find(kLineEnd);
  if (end == std::string_view::npos || text.substr(0, name.size()) != name) return false;
  value = text.substr(name.size(), end - name.size());
  text.remove_prefix(end + kLineEnd.size());
  return true;
}

// A header line as the spy file holds it ("From: " and the call, cut at 255 bytes), the
// name taken off again.
ShortText AsWritten(std::string_view name, const ShortText& call) { return (ShortText(name) + call).Sub(name.size()); }

}  // namespace

SpyTable::SpyTable(Settings& settings, ConsoleOutput& out, StatusDisplay& status, const ProgramIdentity& identity,
                   std::string_view root, int slotCount, Syscalls& calls, SpyFileOptions files)
    : settings_(settings),
      out_(out),
      status_(status),
      identity_(identity),
      calls_(calls),
      root_(root),
      index_(settings, root_, calls),
      entries_(static_cast<std::size_t>(slotCount < 0       ? 0
                                        : slotCount > 32767 ? 32767
                                                            : slotCount)),
      lookup_(static_cast<int>(entries_.size())),
      files_(root_, calls, files),
      fileOf_(entries_.size(), SpyFiles::kNone) {}

void SpyTable::SetFaultReport(FileFaultReport& faults) {
  faults_ = &faults;
  index_.SetFaultReport(faults);
  files_.SetFaultReport(faults);
}

void SpyTable::SetObserver(ConnectionObserver* observer) { observer_ = observer != nullptr ? observer : &noObserver_; }

SpyEntry* SpyTable::EntryAt(int slot) {
  if (slot < 1 || slot > SpySlotCount()) return nullptr;
  return &entries_[static_cast<std::size_t>(slot - 1)];
}

const SpyEntry* SpyTable::Entry(int slot) const {
  if (slot < 1 || slot > SpySlotCount()) return nullptr;
  return &entries_[static_cast<std::size_t>(slot - 1)];
}

bool SpyTable::SpyInUse(int slot) const {
  const SpyEntry* entry = Entry(slot);
  return entry != nullptr && entry->InUse();
}

// ---- capture ----

void SpyTable::CaptureFrame(const FrameRecord& record, ByteView info) {
  const ByteView data = info.First(0xFFFF);
  const std::uint32_t length = static_cast<std::uint32_t>(data.size());
  int ns = SendSequenceNumber(record);
  const std::int32_t key = ConnectionKey(record.toCall, record.fromCall);
  // Only a frame without both calls has key 0, the mark of a free entry: it belongs to
  // no station pair and is not captured.
  if (key == 0) return;

  // Frames of one connection come in runs: the entry of the frame before is looked at
  // first. An entry holds one station pair, whatever other pairs share its key.
  int slot = 0;
  if (const SpyEntry* last = EntryAt(lastSpyIndex_);
      last != nullptr && last->key == key && last->HoldsPair(record.fromCall, record.toCall))
    slot = lastSpyIndex_;
  else
    slot = lookup_.Find(key, [&](int candidate) {
      return entries_[static_cast<std::size_t>(candidate - 1)].HoldsPair(record.fromCall, record.toCall);
    });
  if (slot == 0) {
    slot = OpenSpy(lookup_.FirstFree(), record, key);
    if (slot == 0) return;
  }
  lastSpyIndex_ = static_cast<std::int16_t>(slot);

  SpyEntry& entry = *EntryAt(slot);
  const int d = record.fromCall == entry.callA ? SpyEntry::kFromA : SpyEntry::kFromB;
  DirectionState& s = entry.direction[static_cast<std::size_t>(d)];
  if (s.lastNs == kUnsetNs) s.lastNs = static_cast<std::uint8_t>(ns == kNoSequenceNumber ? 4 : (ns + 7) % 8);
  AddCount(s.grossBytes, length);
  AddCount(s.grossPackets, 1);
  if (ns == kNoSequenceNumber) ns = (s.lastNs + 1) % 8;
  entry.lastUse = sequence_.NextSequenceNumber();
  lookup_.Touch(slot);

  const std::uint16_t crc = Crc16(kCrcSeed, data);
  SeqSlot& target = s.slots[static_cast<std::size_t>(ns)];
  if (crc == target.crc) return;  // a repeat
  if (!target.Empty()) {
    // The run of occupied slots that begins here (at most all eight) goes out in order.
    int t = ns;
    s.lastNs = static_cast<std::uint8_t>(t);
    for (int n = 0; n < kSeqSlotCount && !s.slots[static_cast<std::size_t>(t)].Empty(); ++n) {
      s.lastNs = static_cast<std::uint8_t>(t);
      t = (t + 1) % 8;
    }
    FlushSlots(entry, slot, d, ns, s.lastNs);
  }
  // Without memory for the copy only this frame is lost (a repeat of it may still come).
  if (!target.Store(crc, data)) return;
  target.heard = s.heardCount++;
  AddCount(s.netBytes, length);
  AddCount(s.netPackets, 1);
}

MakeDirResult SpyTable::MakeSpyDir() { return MakeDir(root_.Path(kSpyDirName), calls_); }

bool SpyTable::EnsureSpyDir() {
  if (spyDirKnown_) return true;
  if (MakeSpyDir() == kDirFailed) {
    settings_.Spy = false;
    return false;
  }
  spyDirKnown_ = true;
  return true;
}

int SpyTable::OpenSpy(int freeSlot, const FrameRecord& record, std::int32_t key) {
  int slot = freeSlot;
  if (slot == 0) {
    slot = CloseOldestSpy();
    if (slot == 0) return 0;
  }
  SpyEntry& entry = *EntryAt(slot);
  entry.Clear();
  EnsureSpyDir();
  // The name of the key's first file; the pair's own is found when the file is begun.
  entry.fileName = SpyFileName(key, 1, settings_.IdxHTML);
  entry.callA = record.fromCall;
  entry.callB = record.toCall;
  entry.openingVia = record.viaList;
  entry.openingTrailer = record.trailer;

  // A spy file that cannot be had (a full disk, say; told to the user) does not stop
  // the capture: the connection is followed without it, and the mail-spy capture gets
  // every frame. With Spy off the file is begun at the first flush after Spy is on.
  bool noRoom = false;
  if (settings_.Spy && !BeginSpyFile(slot, entry, key, true, noRoom) && noRoom) {
    entry.Clear();
    return 0;
  }

  entry.key = key;
  lookup_.Add(slot, key);
  observer_->StartConnection(slot, record.fromCall, record.toCall);
  if (settings_.SystemMeldungen && settings_.Spy) WriteSpyMessage("Open spy ", slot, entry);
  ++openSpyCount_;
  status_.DrawStatus();
  return slot;
}

void SpyTable::AppendBlockLine(int handle, std::string_view line) {
  line_.assign(kLineEnd);
  line_.append(line);
  line_.append(kLineEnd);
  files_.Append(handle, line_);
}

bool SpyTable::BeginSpyFile(int slot, SpyEntry& entry, std::int32_t key, bool makeRoom, bool& noRoom) {
  bool created = false;
  if (!StartSpyFile(slot, entry, key, makeRoom, created, noRoom)) return false;
  // The index line names the entry's key and calls.
  if (created) index_.WriteSpyIndexLine(SpyIndexItem{key, entry.fileName, entry.callA, entry.callB});
  entry.fileStarted = true;
  return true;
}

// Opens the spy file (creating it with its header block when it does not exist yet) and
// writes the opening block; the file stays open in the set. False when the file cannot
// be had; a file just made whose blocks failed is deleted again, so that the next
// opening makes it whole (and lists it in the index).
OsCode SpyTable::FindSpyFile(SpyEntry& entry, std::int32_t key, bool& exists) {
  const ShortText from = AsWritten("From: ", entry.callA);
  const ShortText to = AsWritten("To: ", entry.callB);
  const ShortText fromB = AsWritten("From: ", entry.callB);
  const ShortText toA = AsWritten("To: ", entry.callA);
  for (int number = 1; number <= kMaxPairsOfOneKey; ++number) {
    entry.fileName = SpyFileName(key, number, settings_.IdxHTML);
    if (const auto known = owners_.find(std::string(entry.fileName.View())); known != owners_.end()) {
      const FileOwner& owner = known->second;
      if ((owner.from == from.View() && owner.to == to.View()) ||
          (owner.from == fromB.View() && owner.to == toA.View())) {
        exists = true;
        return kNoError;
      }
      continue;  // another pair's
    }
    // A file's header block is written at once when the file is made: it is on the
    // disk also while the file is open in the set.
    File probe(calls_);
    const OsCode code = probe.OpenRead(root_.Path(entry.fileName));
    if (code == kErrorFileNotFound) {
      exists = false;
      return kNoError;
    }
    if (code != kNoError) return code;
    // The file is the pair's when its header block names the pair (in either order).
    char head[kHeaderRoom];
    std::size_t got = 0;
    if (const OsCode read = probe.Read(head, sizeof head, got); read != kNoError) return read;
    std::string_view text(head, got);
    std::string_view fileFrom, fileTo;
    if (HeaderValue(text, "From: ", fileFrom) && HeaderValue(text, "To: ", fileTo)) {
      KnowOwner(entry.fileName, fileFrom, fileTo);
      if ((fileFrom == from.View() && fileTo == to.View()) || (fileFrom == fromB.View() && fileTo == toA.View())) {
        exists = true;
        return kNoError;
      }
    }
  }
  return kErrorFileExists;
}

void SpyTable::KnowOwner(const ShortText& fileName, std::string_view from, std::string_view to) {
  if (owners_.size() >= kKnownFiles) owners_.clear();
  owners_[std::string(fileName.View())] = FileOwner{std::string(from), std::string(to)};
}

bool SpyTable::StartSpyFile(int slot, SpyEntry& entry, std::int32_t key, bool makeRoom, bool& created, bool& noRoom) {
  bool exists = false;
  {
    for (;;) {
      const OsCode code = FindSpyFile(entry, key, exists);
      if (code == kErrorPathNotFound && spyDirKnown_) {
        // The spy directory was removed while the program ran: made again.
        spyDirKnown_ = false;
        if (EnsureSpyDir()) continue;
      }
      if (code == kErrorPathNotFound) {
        exists = false;  // made with the file, which then fails
        break;
      }
      if (code == kNoError) break;
      if (code != kErrorTooManyOpenFiles) {
        faults_->Report(FileKind::Spy, root_.Path(entry.fileName), code);
        return false;
      }
      // Too many files open: the oldest spies make room, one at a time.
      if (!makeRoom || CloseOldestSpy() == 0) {
        if (!makeRoom) faults_->Report(FileKind::Spy, root_.Path(entry.fileName), code);
        noRoom = true;
        return false;
      }
    }
  }

  OsCode code = kNoError;
  const int handle = files_.Open(entry.fileName.View(), !exists, code);
  if (handle == SpyFiles::kNone) {
    faults_->Report(FileKind::Spy, root_.Path(entry.fileName), code);
    return false;
  }
  fileOf_[static_cast<std::size_t>(slot - 1)] = handle;

  line_.clear();
  if (!exists) {
    for (const ShortText& line : {ShortText("From: ") + entry.callA, ShortText("To: ") + entry.callB,
                                  ShortText("Date: ") + entry.openingTrailer,
                                  ShortText("X-Spy: ") + identity_.title + " " + identity_.version, ShortText()}) {
      line_.append(line.View());
      line_.append(kLineEnd);
    }
  }
  ShortText opening("======== ");
  opening += entry.callA;
  opening += "»"_cp;
  opening += entry.callB;
  opening += " (";
  opening += entry.openingVia;
  opening += ") - ";
  opening += entry.openingTrailer;
  opening += " ========";
  line_.append(kLineEnd);
  line_.append(kLineEnd);
  line_.append(opening.View());
  line_.append(kLineEnd);
  line_.append(kLineEnd);
  if (exists) return files_.Append(handle, line_);
  // A new file gets its blocks at once: it is whole or it is not there.
  if (code = files_.AppendNow(handle, line_); code != kNoError) {
    faults_->Report(FileKind::Spy, root_.Path(entry.fileName), code);
    files_.Close(handle);
    DeleteFile(root_.Path(entry.fileName), calls_);
    return false;
  }
  created = true;
  KnowOwner(entry.fileName, AsWritten("From: ", entry.callA).View(), AsWritten("To: ", entry.callB).View());
  return true;
}

// ---- flushing and closing ----

void SpyTable::FlushSlots(SpyEntry& entry, int slot, int d, int from, int to) {
  DirectionState& s = entry.direction[static_cast<std::size_t>(d)];
  const int end = (to + 1) % 8;
  int i = from % 8;
  do {
    SeqSlot& held = s.slots[static_cast<std::size_t>(i)];
    if (held.Empty()) {
      // A frame never heard; before the direction's first written frame nothing counts.
      if (s.written) {
        if (settings_.Spy) {
          if (const int file = OpenSpyFile(slot, entry); file != SpyFiles::kNone) {
            // (Question marks escaped: three in a row would start a trigraph.)
            ShortText gap = d == SpyEntry::kFromA ? ShortText("-->??? ") + entry.callA + " ?\?\?>--"
                                                  : ShortText("--<??? ") + entry.callB + " ?\?\?<--";
            AppendBlockLine(file, gap.View());
          }
        }
        AddCount(s.lost, 1);
        observer_->FeedLine(slot, ShortText());
      }
    } else {
      if (settings_.Spy) {
        if (const int file = OpenSpyFile(slot, entry); file != SpyFiles::kNone)
          files_.Append(file, held.Bytes().Chars());
      }
      observer_->FeedBytes(slot, held.Bytes());
      s.written = true;
    }
    held.Release();
    i = (i + 1) % 8;
  } while (i != end);
}

// All eight slots of a direction, once round, starting at the oldest frame still held:
// the held frames go out in the order they were heard (I frames by N(S)), and the
// empty slots after them as gaps. Starting at lastNs instead would write the frames of
// the slots before it (a UI frame stored after the one flushed at lastNs, I frames
// 0..7 never flushed) after those of the slots behind it. With nothing held, the round
// starts after lastNs (an unset one counts as 7); then it is all gaps.
void SpyTable::FlushAllSlots(SpyEntry& entry, int slot, int d) {
  const DirectionState& s = entry.direction[static_cast<std::size_t>(d)];
  const int oldest = s.OldestHeldSlot();
  const int from = oldest >= 0 ? oldest : (s.lastNs + 1) % 8;
  FlushSlots(entry, slot, d, from, (from + 7) % 8);
}

int SpyTable::CloseOldestSpy() {
  // The least recently used entry: the one with the smallest lastUse (every entry in use
  // took a number of its own when it last received a frame). The number drawn keeps the
  // sequence as it was when the entries were compared against it.
  sequence_.NextSequenceNumber();
  const int best = lookup_.LeastRecentlyUsed();
  if (best == 0) return 0;

  SpyEntry& entry = *EntryAt(best);
  FlushAllSlots(entry, best, SpyEntry::kFromA);
  FlushAllSlots(entry, best, SpyEntry::kFromB);
  if (settings_.Spy) {
    if (const int file = OpenSpyFile(best, entry); file != SpyFiles::kNone) AppendBlockLine(file, kClosingLine);
  }
  ReleaseSpyFile(entry);
  observer_->FinishCapture(best);
  if (settings_.SystemMeldungen && settings_.Spy) WriteSpyMessage("Closing spy ", best, entry);
  lookup_.Remove(best, entry.key);
  entry.Clear();
  --openSpyCount_;
  status_.DrawStatus();
  return best;
}

void SpyTable::CloseAllSpies() {
  if (settings_.SystemMeldungen && settings_.Spy) WriteSpyStatistics(out_);
  for (int i = 1; i <= SpySlotCount(); ++i) {
    SpyEntry& entry = entries_[static_cast<std::size_t>(i - 1)];
    if (!entry.InUse()) continue;
    FlushAllSlots(entry, i, SpyEntry::kFromA);
    FlushAllSlots(entry, i, SpyEntry::kFromB);
    ReleaseSpyFile(entry);
    observer_->FinishCapture(i);
    entry.key = 0;
  }
  lookup_.Clear();
  files_.CloseAll();
  openSpyCount_ = 0;
  status_.DrawStatus();
}

int SpyTable::OpenSpyFile(int slot, SpyEntry& entry) {
  int& handle = fileOf_[static_cast<std::size_t>(slot - 1)];
  if (!entry.fileStarted) {
    // A spy opened while Spy was off (or whose file could not be had then) begins its
    // file now. Room is not made here: closing the oldest spy could close this one.
    bool noRoom = false;
    if (!BeginSpyFile(slot, entry, entry.key, false, noRoom)) return SpyFiles::kNone;
  } else if (!files_.Holds(handle, entry.fileName.View())) {
    OsCode code = kNoError;
    handle = files_.Open(entry.fileName.View(), false, code);
    if (handle == SpyFiles::kNone) {
      faults_->Report(FileKind::Spy, root_.Path(entry.fileName), code);
      return SpyFiles::kNone;
    }
  }
  currentOpenSlot_ = slot;
  return handle;
}

void SpyTable::ReleaseSpyFile(const SpyEntry& entry) {
  if (entry.key != 0 && currentOpenSlot_ != 0 && Entry(currentOpenSlot_) == &entry) currentOpenSlot_ = 0;
}

void SpyTable::WriteSpyMessage(std::string_view what, int slot, const SpyEntry& entry) {
  out_.SetTextAttr(settings_.Farbe_Systemmeldung);
  out_.Write("░░░░░░░░"_cp);
  out_.Write(what);
  out_.Write(LongToText(slot));
  out_.Write("░░░"_cp);
  out_.Write(entry.callA);
  out_.Write("«»"_cp);
  out_.Write(entry.callB);
  out_.Write("░░░"_cp);
  out_.LineEnd();
}

// ---- listings ----

void SpyTable::WriteSpyLine(ConsoleOutput& out, int slot) {
  if (const SpyEntry* entry = Entry(slot)) qw::WriteSpyLine(out, slot, *entry);
}

void SpyTable::WriteSpyStatistics(ConsoleOutput& out) {
  out.WriteLine(kSpyStatisticsHeading);
  int lines = 2;
  for (int i = 1; i <= SpySlotCount(); ++i) {
    if (!SpyInUse(i)) continue;
    ++lines;
    WriteSpyLine(out, i);
    if (lines >= out.MonitorHeight()) {
      lines = 2;
      status_.ShowPauseMessage("");
      out.WriteLine(kSpyStatisticsHeading);
    }
  }
  out.LineEnd();
}

}  // namespace qw
