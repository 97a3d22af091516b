#pragma once
// BroadcastReception: reassembles the files that a PACSAT-style server broadcasts in
// pieces (PID 0xBB frames), up to three at a time, and files each completed one as a
// message. Each piece is written at its offset into the data file B + ".$DT" and entered
// into the slot's range list; when one range covers the file from offset 0 up to the
// size its PACSAT header announces, the file goes to the message store with the header.
// A reception that loses its slot to a fourth file (a random one of three) or that is
// not complete at the end of the program is saved in B + ".$WR" and resumed when the
// next piece of that file arrives, in this run or a later one.
//
// While a slot is in use its data file stays open, and the first bytes of the file (as
// far as the PACSAT header can reach) are kept in memory beside it: a frame costs one
// positioned write, no open, seek or close, and nothing more is lost in a crash than
// that frame. The state file is written when a slot is saved, whole (a new file renamed
// over the old one).
//
// A new reception (no data file on disk) does not touch the disk while all it received
// lies within those first bytes: the data file is made, and the bytes held written into
// it as they would stand there (zeros in the gaps, the same length), only when a piece
// reaches beyond them, when the slot is saved, or when the completed file goes to the
// store. A crash loses nothing more by that: without its state file (written only when
// a slot is saved) a data file's bytes are never used, the next run starts the file
// with no ranges. A completed file whose bulletin is known and whose files this run
// knows to be gone (the store deleted them, nothing wrote them since) costs no file
// system call at all, which is the common case on a downlink that repeats its files.
// "BBS" is made once per run, and again when a data file cannot be made because it has
// gone (removed while the program ran), as the message store does with its boards.
//
// Write faults: a piece that could not be written is not entered in the range list, so
// it is taken again on the next pass; a file the message store could not store keeps
// its data file and is saved like an unfinished one, to be stored when it completes
// again. Bytes held in memory whose data file cannot be made stay held (the next piece
// beyond them, or the completion, tries again); a slot saved then gets a state file with
// no ranges, as nothing of it is in its data file. Each is told to the user through the
// fault report; receiving goes on.
//
// B is "BBS\" + the file ID as eight hex digits, under the file root: the only part of
// a path that comes from the air is that number, so every file stays in "BBS".
//
// Bounds on what one frame can do: a piece is written only into its own file's data
// file, at its offset (at most 2^24 + 65535 bytes in). Before the file's header is known
// a piece must end within kMaxUnannouncedSize bytes; once the header at the start of
// the data file has been read, within the file size it announces. A piece beyond that
// is counted (it passed its CRC) but neither written nor entered.
//
// Threads: no lock of its own. ReceiveBroadcastFrame runs on the reader thread for each
// frame, SaveBcSlots in the end hook on the main thread; both under the monitor lock
// (the end hook after the reader has stopped). The two counters may be read from any
// thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "archive/BroadcastFileStore.h"
#include "archive/BroadcastRandom.h"
#include "archive/BroadcastSlot.h"
#include "archive/MessageStore.h"
#include "decode/FrameRecord.h"
#include "platform/File.h"
#include "platform/Syscalls.h"
#include "settings/Settings.h"
#include "support/ByteView.h"
#include "support/ShortText.h"
#include "ui/FileFaultReport.h"
#include "ui/StatusDisplay.h"

namespace qw {

class BroadcastReception {
 public:
  static constexpr int kSlotCount = 3;
  // The first bytes of a data file that are searched for the file's PACSAT header.
  static constexpr std::size_t kHeaderReadLength = 500;
  // How far into a file a piece may reach while the file's size is not known yet.
  static constexpr std::int64_t kMaxUnannouncedSize = 1 << 20;
  static constexpr std::string_view kDataExtension = ".$DT";
  static constexpr std::string_view kStateExtension = ".$WR";

  // The program's reception: files into `store`, draws from a clock-seeded source.
  // settings: BCRx is switched off when "BBS" cannot be made. status: drawn again after a
  // file was stored. root: the directory "BBS" lies in; empty for the current directory
  // (the message store's root must be the same).
  BroadcastReception(Settings& settings, MessageStore& store, StatusDisplay& status, std::string_view root = {});
  // The same with every collaborator given (tests).
  BroadcastReception(Settings& settings, BroadcastFileStore& store, StatusDisplay& status, BroadcastRandom& random,
                     std::string_view root = {}, Syscalls& calls = SystemCalls());
  BroadcastReception(const BroadcastReception&) = delete;
  BroadcastReception& operator=(const BroadcastReception&) = delete;

  // Where write faults are told (a silent report until set).
  void SetFaultReport(FileFaultReport& faults) { faults_ = &faults; }

  // One PID 0xBB frame (BCRx on). Frames shorter than 11 bytes, with a bad CRC or with
  // file ID 0 are dropped; nothing is shown.
  void ReceiveBroadcastFrame(const FrameRecord& frame, ByteView info);
  // The same, with the CRC-16 remainder over `info` (check bytes included: 0 when intact)
  // that the display computed already.
  void ReceiveBroadcastFrame(const FrameRecord& frame, ByteView info, std::uint16_t crcRemainder);

  // The slot (1..3) of the file: its own, else the lowest free one, else a random one
  // of the three, saved first. A newly taken slot resumes a saved reception or starts
  // an empty data file. 0 when "BBS" cannot be made (BCRx is then off).
  int FindBcSlot(std::uint32_t fileId);
  // Completes the slot's file, or saves its state file; the slot is free afterwards.
  void SaveBcSlot(int slot);
  // True when the slot's file was complete: it was handed to the store and the slot freed.
  bool TryCompleteBcFile(int slot);
  void MergeRanges(int slot, int first, int second);
  void ClearBcSlot(int slot);

  // Start hook: all three slots free. End hook: SaveBcSlot for slots 1, 2 and 3.
  void ClearBcSlots();
  void SaveBcSlots();

  // Slot 1..3 (an empty slot for any other number).
  const BcSlot& Slot(int slot) const;
  // Frames that passed the CRC check; files the store accepted.
  std::int32_t BcFramesReceived() const { return framesReceived_.load(std::memory_order_relaxed); }
  std::int32_t BcFilesStored() const { return filesStored_.load(std::memory_order_relaxed); }
  // How far into its file a piece for the slot may reach (see above).
  std::int64_t PieceLimit(int slot) const;

 private:
  // What the reception holds for a slot in use beyond the saved state.
  struct Held {
    File data;  // the data file, open while the slot is in use
    // The data file is not made yet: all that was received is in `head`.
    bool inMemory = false;
    std::int64_t dataSize = 0;  // its length
    // Its first bytes, as they stand (or will stand) in the file (zeros where nothing
    // was written).
    std::array<std::uint8_t, kHeaderReadLength> head{};
    std::int64_t fileSize = 0;  // from the header; 0 while unknown
    std::int64_t readUpTo = 0;  // bytes of the first range already searched for it
    // `head` changes: a header parsed from it holds while the count and the bytes it
    // was parsed from stay the same, so a file's header is parsed once, not once for
    // its size and once more for its completion.
    std::uint32_t headChanges = 0;
    std::uint32_t parsedAt = 0;  // headChanges when `header` was parsed
    std::size_t parsedFrom = 0;  // bytes of `head` it was parsed from; 0: none parsed
    bool parsedEnded = false;    // ParsePacsatHeader's result
    MessageHeader header;
  };
  // File IDs remembered at most as having no files on disk; beyond, the memory starts
  // afresh (such a file is just looked for on disk once more).
  static constexpr std::size_t kMaxGoneFiles = 4096;

  BcSlot* SlotAt(int slot);
  Held& HeldAt(int slot) { return held_[static_cast<std::size_t>(slot - 1)]; }
  std::string_view Path(const ShortText& basePath, std::string_view extension);
  // Makes "BBS" unless it was made in this run; `again` makes it even so.
  bool MakeBbsDir(bool again = false);
  void LoadSavedState(BcSlot& slot);
  // Reads the first bytes and the length of an open data file into `held`.
  static void ReadHead(File& data, Held& held);
  // The file header in the first `got` bytes of `head` (ParsePacsatHeader), parsed only
  // when they changed since (the result in held.header); false when it did not end
  // within them.
  static bool HeldHeader(Held& held, std::size_t got);
  void TakeFrame(const FrameRecord& frame, ByteView info);
  bool OpenData(int slot);
  bool WritePiece(int slot, std::int32_t offset, ByteView bytes);
  // Makes the data file of a slot held in memory and writes the held bytes into it;
  // false (told, still held) when that fails.
  bool WriteHeldData(int slot);
  // The store deleted the file's data and state files.
  void RememberGone(std::uint32_t fileId);
  void LearnFileSize(int slot);
  // Writes the slot's state file whole; a failure is told.
  void WriteState(int slot);
  void Report(std::string_view path, OsCode code, std::string_view note = {});

  Settings& settings_;
  std::unique_ptr<BroadcastFileStore> ownStore_;
  BroadcastFileStore& store_;
  StatusDisplay& status_;
  ClockSeededRandom clockRandom_;
  BroadcastRandom& random_;
  std::string root_;
  Syscalls& calls_;
  std::string path_;

  FileFaultReport ownFaults_;
  FileFaultReport* faults_ = &ownFaults_;
  std::array<BcSlot, kSlotCount> slots_{};
  std::array<Held, kSlotCount> held_;
  bool bbsMade_ = false;
  // Files whose data and state files this run's store deleted and nothing wrote since.
  std::unordered_set<std::uint32_t> goneFiles_;
  std::atomic<std::int32_t> framesReceived_{0};
  std::atomic<std::int32_t> filesStored_{0};
};

}  // namespace qw
