#pragma once
// SpyTable: the spies. Every frame with a PID that passes the pipeline's filters comes
// to CaptureFrame, which finds the entry of its station pair (or opens one, closing the
// least recently used spy when the table is full), counts it per direction, drops a
// repeat by its CRC, and keeps it in one of eight reordering slots per direction. A
// frame reaches the spy file (and the connection observer) only when its slot is needed
// again, in the order of the send sequence numbers, with a gap line where a frame was
// never heard. The slot of an I frame is its N(S) from the record, modulo 8 on a
// modulo-128 link (so the reordering spans up to 8 frames there too); other frames take
// the slot after the one flushed last.
//
// Spy decides only whether spy files, the spy index and the open/close messages are
// written: the table, its counters and the observer work either way. A spy opened while
// Spy was off begins its file (header block, opening line and index line, made from the
// frame that opened the spy) at its first flush once Spy is on, so that switching the
// spies on also gives the connections already followed their files.
//
// Station pairs: an entry belongs to one pair. Different pairs can have the same
// connection key (DC4XP-DB0QWK and DL1BBB-DB0QWK do); each gets an entry and a file
// of its own, so the lines of one connection are never filed as another's.
//
// Files: the spy directory "SPY" and the index lie in the file root; a spy file is
// named after the connection key only ("SPY\272809.TXT", ".SPY" when IdxHTML is off),
// so no received text ever reaches a path. A file of that name whose header block
// (From: and To:) names another pair belongs to that pair, in this run or an earlier
// one: the pair takes the next name of its key that is free or its own,
// "SPY\272809-2.TXT", "-3" and so on; the index line of each file names its pair. The spy directory is made at the
// first opening of a spy and again only when a spy file finds it gone. The spy files stay open in a bounded set of
// handles with write buffers (SpyFiles; by default one handle and no buffer, as one shared spy file): a spy that opens
// again finds its file still open, and FlushSpyFiles writes what the buffers hold.
//
// Lookups: the entry of a key, the first free entry and the least recently used one
// come from SpyTableIndex, without a pass over the entries; the table, its size and
// which entry a full table closes are the same as with the passes.
//
// Write faults: every write and close of a spy file is checked. A piece that does not
// go in whole is cut off again, so a spy file never ends in a part of a frame; the
// user is told once (FileFaultReport) and capturing goes on, the mail-spy capture
// getting every frame as before.
//
// Threads: the table takes no lock of its own. Every call - CaptureFrame on the reader
// thread for each frame, the SpyView calls on the main thread for each key - must be
// made with the monitor lock held, which keeps the two apart. WriteSpyStatistics pages
// through the status display, which gives the lock up while it waits for the space
// bar; the listing then goes on with the table as it is after the wait.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "capture/ConnectionObserver.h"
#include "capture/FileRoot.h"
#include "capture/SpyEntry.h"
#include "capture/SpyFiles.h"
#include "capture/SpyIndex.h"
#include "capture/SpyTableIndex.h"
#include "decode/FrameRecord.h"
#include "platform/File.h"
#include "platform/Syscalls.h"
#include "settings/Settings.h"
#include "support/ByteView.h"
#include "support/System.h"
#include "ui/ConsoleOutput.h"
#include "ui/FileFaultReport.h"
#include "ui/ProgramIdentity.h"
#include "ui/SpyView.h"
#include "ui/StatusDisplay.h"

namespace qw {

class SpyTable : public SpyView {
 public:
  // The seed of the repeat check's CRC.
  static constexpr std::uint16_t kCrcSeed = 0x5AA5;

  // slotCount: kSpySlotCount, or 10 when the limit of open files could not be raised.
  // root: the directory of "SPY" and the index; empty for the current directory.
  // identity: read when a spy file is created (its X-Spy line).
  SpyTable(Settings& settings, ConsoleOutput& out, StatusDisplay& status, const ProgramIdentity& identity,
           std::string_view root = {}, int slotCount = kSpySlotCount, Syscalls& calls = SystemCalls(),
           SpyFileOptions files = {});
  SpyTable(const SpyTable&) = delete;
  SpyTable& operator=(const SpyTable&) = delete;

  // Where write faults are told (a silent report until set); the index shares it.
  void SetFaultReport(FileFaultReport& faults);

  // Where the connections' data goes besides the files; null for nowhere.
  void SetObserver(ConnectionObserver* observer);

  // One frame (the information bytes, at most 65535 are taken).
  void CaptureFrame(const FrameRecord& record, ByteView info);

  // SpyView
  int SpySlotCount() const override { return static_cast<int>(entries_.size()); }
  bool SpyInUse(int slot) const override;
  void WriteSpyLine(ConsoleOutput& out, int slot) override;
  std::int16_t LastSpyIndex() const override { return lastSpyIndex_; }
  // Flushes every open spy (the frames left in the slots, the gaps), closes its file and
  // finishes its capture; no closing line. With SystemMeldungen and Spy on, the spy
  // table listing comes first.
  void CloseAllSpies() override;
  // Heading, one line or two per spy in use, paged by the monitor height with an empty
  // pause message (the heading again after each), then an empty line.
  void WriteSpyStatistics(ConsoleOutput& out) override;

  // Writes what the spy files' buffers hold (the monitor does so before each drawing of
  // the screen).
  void FlushSpyFiles() { files_.FlushAll(); }

  // Spies opened minus spies closed (the status area's count).
  std::int16_t OpenSpyCount() const { return openSpyCount_; }
  // The key of the spy whose file took the last frames, gap or closing line; 0 for none,
  // and again once that spy is closed.
  std::int32_t CurrentOpenKey() const { return currentOpenSlot_ != 0 ? Entry(currentOpenSlot_)->key : 0; }
  // Entry `slot` (1..SpySlotCount), or null outside the table.
  const SpyEntry* Entry(int slot) const;

 private:
  SpyEntry* EntryAt(int slot);
  int OpenSpy(int freeSlot, const FrameRecord& record, std::int32_t key);
  // Begins the entry's spy file (StartSpyFile) and lists a file just made in the index.
  // False when the file could not be had; noRoom: because too many files are open and
  // (with makeRoom) no spy is left to close.
  bool BeginSpyFile(int slot, SpyEntry& entry, std::int32_t key, bool makeRoom, bool& noRoom);
  bool StartSpyFile(int slot, SpyEntry& entry, std::int32_t key, bool makeRoom, bool& created, bool& noRoom);
  // The entry's spy file among the names of its key: the first that is free (exists:
  // false) or whose header block names the entry's pair (exists: true). 0, or the code
  // that stopped the search (4: too many files open, 3: no spy directory).
  OsCode FindSpyFile(SpyEntry& entry, std::int32_t key, bool& exists);
  // The pairs (the From: and To: values of their header blocks) of the spy files found
  // or made in this run, by file name: a spy that opens again finds its file without
  // reading the headers (a file's header never changes). At most kKnownFiles are kept.
  struct FileOwner {
    std::string from;
    std::string to;
  };
  static constexpr std::size_t kKnownFiles = 4096;
  void KnowOwner(const ShortText& fileName, std::string_view from, std::string_view to);
  std::unordered_map<std::string, FileOwner> owners_;
  MakeDirResult MakeSpyDir();
  // Makes the spy directory unless it is known to be there; false (Spy switched off)
  // when it cannot be made.
  bool EnsureSpyDir();
  void FlushSlots(SpyEntry& entry, int slot, int d, int from, int to);
  void FlushAllSlots(SpyEntry& entry, int slot, int d);
  int CloseOldestSpy();
  // The handle of the entry's spy file in files_ (its file begun first when it was not),
  // or SpyFiles::kNone (told).
  int OpenSpyFile(int slot, SpyEntry& entry);
  // A line set off by a line end before it (a gap line, the closing line).
  void AppendBlockLine(int handle, std::string_view line);
  void ReleaseSpyFile(const SpyEntry& entry);
  void WriteSpyMessage(std::string_view what, int slot, const SpyEntry& entry);

  Settings& settings_;
  ConsoleOutput& out_;
  StatusDisplay& status_;
  const ProgramIdentity& identity_;
  Syscalls& calls_;
  FileRoot root_;
  SpyIndex index_;
  ConnectionObserver noObserver_;
  ConnectionObserver* observer_ = &noObserver_;
  SequenceCounter sequence_;

  std::vector<SpyEntry> entries_;
  SpyTableIndex lookup_;
  SpyFiles files_;
  std::vector<int> fileOf_;  // per entry: the handle its file had last (checked before use)
  bool spyDirKnown_ = false;
  std::int16_t openSpyCount_ = 0;
  std::int16_t lastSpyIndex_ = 0;
  int currentOpenSlot_ = 0;  // the entry whose file took the last frames, gap or closing line
  FileFaultReport ownFaults_;
  FileFaultReport* faults_ = &ownFaults_;
  std::string line_;
};

}  // namespace qw
